#include "match/LevelPolicyInUse.h"

#include <cstdlib>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "leveltables/LevelTablesFile.h"

const rules::LevelManager& LevelPolicyInUse::Manager() {
    if (!manager_) {
        const leveltables::Loaded loaded =
            leveltables::LoadShipped(engine::Context::Current().resources().Find("level_tables.json"));
        if (!loaded.Warning.empty()) engine::Log::Error("level tables: " + loaded.Warning);
        if (!loaded.Tables) {
            // Only a program built from a damaged file gets here; the tests check the shipped one.
            engine::Log::Error("level tables: " + loaded.Error);
            std::exit(2);
        }
        Use(*loaded.Tables);
    }
    return *manager_;
}
