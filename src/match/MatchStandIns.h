#pragma once

class MatchProgress;
class MatchScreen;
class MatchServices;

// What the match uses when the scene wired no interface, no publisher services or no progression: the
// level plays on unseen or unreported, no tournament is drawn and the rank stays as stored.
MatchScreen& SilentMatchScreen();
MatchServices& SilentMatchServices();
MatchProgress& StillMatchProgress();
