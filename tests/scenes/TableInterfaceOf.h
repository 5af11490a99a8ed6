#pragma once
#include "match/GameController.h"
#include "ui/TableInterface.h"

// The interface the table scene wired into its controller.
inline TableInterface& Ui(const GameController& game) { return *dynamic_cast<TableInterface*>(game.Scene.Screen); }
