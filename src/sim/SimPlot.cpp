/*
 * Draws win rates by level into a PNG through PLplot, or reports why it cannot in a build without
 * that library. The stats are grouped into one curve per bot, the span of levels sets the x axis,
 * and the layers then go on from back to front: tournament lines, each curve's band, line and
 * points, and the legend last. PLplot keeps colour, width and line style as current state, so each
 * step sets what it needs and puts back what the next one must not inherit.
 */
#include "sim/SimPlot.h"

#include <algorithm>
#include <cstdio>

#ifdef TILEDUEL_HAVE_PLPLOT
#include <plplot/plstream.h>
#endif

namespace sim {

#ifdef TILEDUEL_HAVE_PLPLOT

bool WriteWinRatePlot(const std::string& path, const std::vector<LevelStats>& levels, int plays, bool boosters,
                      std::string& error) {
    if (levels.empty()) {
        error = "nothing to plot";
        return false;
    }
    // Opening the file first turns an unwritable path into an error message, as the drawing calls
    // below are not checked. It also empties a file that is already there.
    if (std::FILE* probe = std::fopen(path.c_str(), "wb")) {
        std::fclose(probe);
    } else {
        error = "cannot write " + path;
        return false;
    }
    // The bots in the order of the run, each a run of consecutive levels.
    std::vector<std::vector<const LevelStats*>> curves;
    for (const LevelStats& s : levels) {
        // A new curve starts whenever the bot changes, so the levels must arrive bot by bot, as
        // RunSimulation lists them; mixed order would break a curve into pieces. The curves hold
        // pointers into levels and own nothing.
        if (curves.empty() || curves.back().front()->BotKind != s.BotKind) curves.emplace_back();
        curves.back().push_back(&s);
    }
    int firstLevel = levels.front().Level, lastLevel = levels.front().Level;
    for (const LevelStats& s : levels) {
        firstLevel = std::min(firstLevel, s.Level);
        lastLevel = std::max(lastLevel, s.Level);
    }

    plstream pls;
    // PLplot needs the device, file name and page size before init opens the page.
    pls.sdev("pngcairo");
    pls.sfnam(path.c_str());
    pls.spage(0.0, 0.0, 1400, 800, 0, 0);
    pls.scolbg(255, 255, 255);
    pls.init();
    pls.scol0(1, 0, 0, 0);        // axes and text
    pls.scol0(2, 210, 90, 20);    // careless: orange
    pls.scol0(3, 30, 100, 200);   // careful: blue
    pls.scol0(4, 150, 150, 150);  // tournament markers
    pls.col0(1);
    pls.schr(0.0, 1.1);
    // Half a level of margin on each side keeps the axis from having no width: level 5 alone spans
    // 4.5 to 5.5.
    const double xMin = firstLevel - 0.5, xMax = lastLevel + 0.5;
    pls.env(xMin, xMax, 0.0, 1.02, 0, 0);
    char title[160];
    std::snprintf(title, sizeof title, "Win rate by level (%d duels each, boosters %s)", plays,
                  boosters ? "on" : "off");
    pls.lab("level", "win rate of the human side", title);

    // Tournament levels: a thin dashed line each, so the stage dips are easy to find.
    pls.col0(4);
    pls.lsty(2);
    for (int level = firstLevel; level <= lastLevel; ++level) {
        if (TournamentStage(level) >= 0) pls.join(level, 0.0, level, 1.02);
    }
    pls.lsty(1);

    std::vector<PLFLT> x, y;
    // The legend arrays have room for two entries, one for each kind of bot. The test on
    // legendCount below keeps further curves from running past them; those would be drawn without
    // an entry.
    PLINT lineColors[2]{}, lineStyles[2]{1, 1}, opts[2]{}, textColors[2]{1, 1};
    PLFLT lineWidths[2]{2.0, 2.0};
    const char* texts[2]{};
    int legendCount = 0;
    for (const auto& curve : curves) {
        const int colour = curve.front()->BotKind == Bot::Careful ? 3 : 2;
        // These repeat the colours of slots 2 and 3, because the see-through band needs a slot of
        // its own. Change both places together, or band and line no longer match.
        const int r = colour == 3 ? 30 : 210, g = colour == 3 ? 100 : 90, b = colour == 3 ? 200 : 20;
        // The band: the lower bound left to right, then the upper bound back.
        x.clear();
        y.clear();
        for (const LevelStats* s : curve) {
            x.push_back(s->Level);
            y.push_back(s->WinInterval.Lo);
        }
        // Walking back from the last level keeps the outline from crossing itself: levels 1 to 3
        // give x = 1, 2, 3, 3, 2, 1.
        for (auto it = curve.rbegin(); it != curve.rend(); ++it) {
            x.push_back((*it)->Level);
            y.push_back((*it)->WinInterval.Hi);
        }
        const int band = colour + 3;  // 5 or 6: the curve's colour, see-through
        pls.scol0a(band, r, g, b, 0.25);
        pls.col0(band);
        // A single level gives two points with the same x, which enclose no area.
        if (curve.size() > 1) pls.fill(static_cast<PLINT>(x.size()), x.data(), y.data());
        x.clear();
        y.clear();
        for (const LevelStats* s : curve) {
            x.push_back(s->Level);
            y.push_back(s->WinRate);
        }
        // The careful curve is dashed, so that it stays visible where it lies on the careless one.
        const int style = colour == 3 ? 3 : 1;
        pls.col0(colour);
        pls.width(2.0);
        pls.lsty(style);
        pls.line(static_cast<PLINT>(x.size()), x.data(), y.data());
        pls.lsty(1);
        // The markers are what shows a curve of one level, where the line has no length.
        pls.poin(static_cast<PLINT>(x.size()), x.data(), y.data(), 17);
        pls.width(1.0);
        if (legendCount < 2) {
            lineColors[legendCount] = colour;
            lineStyles[legendCount] = style;
            opts[legendCount] = PL_LEGEND_LINE;
            texts[legendCount] = curve.front()->BotKind == Bot::Careful ? "careful player (band: 95 % interval)"
                                                                        : "careless player (band: 95 % interval)";
            ++legendCount;
        }
    }
    pls.col0(1);
    PLFLT legendWidth = 0.0, legendHeight = 0.0;
    pls.legend(&legendWidth, &legendHeight, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
               PL_POSITION_BOTTOM | PL_POSITION_LEFT | PL_POSITION_INSIDE, 0.02, 0.03, 0.1, 0, 1, 1, 0, 0, legendCount,
               opts, 1.0, 1.0, 2.0, 0.0, textColors, texts, nullptr, nullptr, nullptr, nullptr, lineColors, lineStyles,
               lineWidths, nullptr, nullptr, nullptr, nullptr);
    return true;  // the stream writes and closes the file when it goes out of scope
}

#else

// Has the same signature as the drawing version, so callers compile unchanged and get the reason
// at run time.
bool WriteWinRatePlot(const std::string&, const std::vector<LevelStats>&, int, bool, std::string& error) {
    error = "this build has no PLplot (install libplplot-dev and plplot-driver-cairo, then configure again)";
    return false;
}

#endif

}  // namespace sim
