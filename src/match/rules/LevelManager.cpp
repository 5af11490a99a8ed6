/*
 * Builds the level policy variants on one set of tables and selects the one in force by its name.
 */
#include "match/rules/LevelManager.h"

#include <utility>

namespace rules {

namespace {

const LevelManagerInterface* InForce(const std::string& name, const LevelPolicy& defaults, const LevelPolicy& a,
                                     const LevelPolicy& b, const LevelPolicy& c) {
    if (name == "default") return &defaults;
    if (name == "B") return &b;
    if (name == "C") return &c;
    return &a;
}

}  // namespace

// Members initialise in declaration order, so Manager must stay last: it points at one of the
// variants.
LevelManager::LevelManager(LevelTables tables)
    : tables_(std::move(tables)),
      Default(tables_, tables_.Default),
      A(tables_, tables_.A),
      B(tables_, tables_.B),
      C(tables_, tables_.C),
      Manager(InForce(tables_.InForce, Default, A, B, C)) {}

}  // namespace rules
