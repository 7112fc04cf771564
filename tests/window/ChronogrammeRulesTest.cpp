// SPDX-License-Identifier: MIT
// The Chronogramme's rules with a recording view: the conversion shown, pages
// and findings, cursors and edges, the step time, the files it saves; and its
// paint plan: the label column and the ruler in place at every zoom and scroll.

#include "ChronogrammeRules.h"
#include "ChronogrammeTexts.h"
#include "ChronogrammeView.h"
#include "DiagramSvg.h"
#include "ImageBuilder.h"
#include "TestSupport.h"
#include "WindowPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vellaro {
namespace {

// Drives the chronogramme's rules without a window: a view that only records what it is told
// stands in for the real one, and the tests compare its records with the rules' own state. Each
// fixture test first shows a conversion made by outcomeWith, since the pages, edges, suggested
// paths and saved bytes come from it, then sends pointer moves, clicks, keys or saves. The paint
// plan is checked as data, with text measured at a fixed width per character. The last tests run
// free functions for ruler texts, file kinds and window placement, and share no state.
class RecordingChronogrammeView final : public ChronogrammeView {
public:
    void showImageCaption(const std::string& text) override { caption = text; }
    // Keeps the title and the number of rows, not the findings themselves, so nothing here refers
    // to the caller's list after the call.
    void showFindings(const std::string& title, const std::vector<Finding>& listed) override
    {
        findingsTitle = title;
        rows = listed.size();
    }
    void showPageChoice(int page) override { pageChoice = page; }
    void showStepDetails(const std::string& text) override { details = text; }
    void showCursors(const std::string& text) override { cursors = text; }
    void showDiagram() override { ++repaints; }
    void showError(const std::string& message, const std::string& caption) override
    {
        // Message and caption are joined so that one string comparison checks both.
        errors.push_back(message + " | " + caption);
    }

    // These start empty, so an expected "" proves a clearing only when the test has seen the text
    // filled first.
    std::string caption, findingsTitle, details, cursors;
    std::size_t rows = 0;
    // Empty until the rules first choose a page, which keeps "never told" apart from every page
    // number, -1 for all pages included.
    std::optional<int> pageChoice;
    int repaints = 0;
    // Errors pile up over a whole test and are not reset between steps, so the expected sizes
    // count from the test's start.
    std::vector<std::string> errors;
};

/// Six pixels a character, as a plain font of the windows' size.
double sixPerCharacter(const std::string& text)
{
    // Counts the bytes that start a UTF-8 character and skips continuation bytes, whose top bits
    // are 10. "µs" is three bytes but two characters, so it measures 12.
    return 6.0 * static_cast<double>(std::count_if(text.begin(), text.end(),
                                                   [](char c) { return (c & 0xC0) != 0x80; }));
}

// Builds an outcome whose only marked steps are on page 4. The value 0x08 sets bit 3, lane d3, so
// that lane changes level at steps 10, 13, 30 and 31, the edges the cursor test walks through.
ConversionOutcome outcomeWith(const std::string& imagePath)
{
    ConversionOutcome outcome;
    // Swaps the last four characters for ".txt", so the path must end in a dot and three letters:
    // "/x/seq.BIN" gives the sheet "/x/seq.txt".
    outcome.sheetPath = imagePath.substr(0, imagePath.size() - 4) + ".txt";
    outcome.imagePath = imagePath;
    // The caption adds a note when the image was not written, so this must be true for the tests
    // to see the bare path.
    outcome.imageWritten = true;
    // Page 4's d3 up over steps 10..12 and at 30.
    for (const int step : {10, 11, 12, 30})
        outcome.dataprog[static_cast<std::size_t>(cible(4, step))] = 0x08;
    return outcome;
}

Finding findingAt(int page, int step, const char* message)
{
    Finding finding;
    finding.line = step + 2;
    finding.column = 1;
    finding.page = page;
    finding.step = step;
    finding.message = message;
    return finding;
}

class ChronogrammeRulesTest : public ::testing::Test {
protected:
    ChronogrammeRulesTest()
    {
        // The view needs a size before any test turns steps into pixels, because the fitted zoom
        // depends on its width.
        rules.resized(700, 500);
        findings.listed = {findingAt(9, 38, "Valeur 300 hors limites"),
                           findingAt(-1, -1, "En-tête ?")};
        // Set by hand because the title counts the total, not the list. A total above the listed
        // number would add a note to the title that the tests do not expect.
        findings.total = 2;
    }
    /// The view point over (page, step) in @p lane.
    std::pair<int, int> pointOver(int page, int step, int lane) const
    {
        // The page must be in the diagram now shown, as pageTop is dereferenced unchecked. The
        // point holds for the current zoom and scroll only, so take it again after either changes.
        // The 1 and 2 added keep it inside the step and the lane once the cast drops the fraction.
        const DiagramViewport& view = rules.viewport();
        const double y = Diagram::laneTop(*view.diagram().pageTop(page), lane) + 2;
        return {static_cast<int>(view.stepViewX(step) + 1), static_cast<int>(view.toViewY(y))};
    }

    // Declared before the rules, which are built on it and call it, so that it is constructed
    // first and destroyed last.
    RecordingChronogrammeView view;
    ChronogrammeRules rules{view};
    SheetFindings findings;
};

TEST_F(ChronogrammeRulesTest, ShowsEachConversionWithItsFindingsAndForgetsThePreviousMark)
{
    rules.showConversion(outcomeWith("/x/seq.BIN"), &findings);
    EXPECT_EQ(view.caption, "/x/seq.BIN");
    EXPECT_EQ(view.findingsTitle, "2 avertissements dans la feuille");
    EXPECT_EQ(view.rows, 2u);
    EXPECT_EQ(rules.viewport().diagram().pages.size(), 16u);

    // Page 4 is chosen first so that the finding on page 9 is not in view and has to force a
    // change of page.
    rules.choosePage(4);
    rules.chooseFinding(0);
    EXPECT_EQ(view.pageChoice, 9) << "the finding's page is shown";
    EXPECT_EQ(rules.shownPage(), 9);
    EXPECT_EQ(rules.viewport().markedCell(), (Cell{9, 38}));
    EXPECT_EQ(view.details, stepText(rules.outcome()->dataprog, findings, 9, 38));
    rules.chooseFinding(1); // the header: no step to show
    EXPECT_EQ(rules.viewport().markedCell(), (Cell{9, 38}));

    // Null findings stand for a sheet that could not be read, which has its own title, unlike a
    // sheet with no findings. Page 9 stays shown, and a viewport keeps its mark while the marked
    // page is shown, so the rules have to drop the old mark themselves.
    rules.showConversion(outcomeWith("/x/next.BIN"), nullptr);
    EXPECT_EQ(rules.viewport().markedCell(), std::nullopt);
    EXPECT_EQ(view.findingsTitle, "Feuille illisible : pas d'avertissements");
    EXPECT_EQ(view.rows, 0u);
    EXPECT_EQ(rules.shownPage(), 9) << "the page chosen stays";
    EXPECT_EQ(view.details, "");
}

TEST_F(ChronogrammeRulesTest, HoverTellsTheStepAndLeavingClearsIt)
{
    rules.showConversion(outcomeWith("/x/seq.BIN"), &findings);
    const auto [x, y] = pointOver(9, 38, 2);
    rules.pointerMoved(x, y);
    EXPECT_EQ(rules.hovered(), (DiagramHit{{9, 38}, 2}));
    EXPECT_EQ(view.details, stepText(rules.outcome()->dataprog, findings, 9, 38));
    rules.pointerMoved(5, y); // over the label column
    EXPECT_EQ(view.details, "");
    // Brings the text back first; otherwise the leaving checked next would have nothing to clear.
    rules.pointerMoved(x, y);
    rules.pointerLeft();
    EXPECT_EQ(rules.hovered(), std::nullopt);
    EXPECT_EQ(view.details, "");
}

TEST_F(ChronogrammeRulesTest, CursorsAndTheEdgesOfTheLaneUnderThePointer)
{
    rules.showConversion(outcomeWith("/x/seq.BIN"), &findings);
    rules.choosePage(4);
    EXPECT_FALSE(rules.press(DiagramKey::NextEdge)) << "no lane pointed at yet";
    // Step 3 lies before the first edge, and lane 3 is the one outcomeWith marks.
    const auto [x3, y3] = pointOver(4, 3, 3);
    rules.pointerMoved(x3, y3);
    rules.pointerLeft(); // the lane stays the edge keys' after the pointer leaves
    // An edge is the first step at a new level: up at 10, down at 13 after steps 10 to 12, up at
    // 30, down at 31. Each press starts from the cursor the one before left, so the order matters:
    // back from 31 comes 30, then 13.
    const std::vector<std::pair<DiagramKey, int>> moves = {
        {DiagramKey::NextEdge, 10}, {DiagramKey::NextEdge, 13},     {DiagramKey::NextEdge, 30},
        {DiagramKey::NextEdge, 31}, {DiagramKey::PreviousEdge, 30}, {DiagramKey::PreviousEdge, 13},
    };
    for (const auto& [key, step] : moves) {
        EXPECT_TRUE(rules.press(key));
        EXPECT_EQ(rules.cursors().first, step);
    }
    // The last argument picks the cursor: false places A, true places B. Only x matters for the
    // step, hence a y of 0, on the ruler.
    rules.clicked(pointOver(4, 31, 0).first, 0, false);
    EXPECT_FALSE(rules.press(DiagramKey::NextEdge)) << "past the last edge";
    EXPECT_EQ(rules.cursors().first, 31);

    rules.clicked(pointOver(4, 131, 0).first, 0, true);
    EXPECT_EQ(view.cursors, "A : pas 31, B : pas 131, écart 100 pas = 100 µs");
    // Spaces around the time are accepted, and the gap is told again at once: 100 steps of 250 ns
    // make 25 µs.
    EXPECT_TRUE(rules.setStepTime("  250 ns "));
    EXPECT_EQ(view.cursors, "A : pas 31, B : pas 131, écart 100 pas = 25 µs");
    // An unreadable time leaves the gap in steps alone, rather than a duration worked from the
    // earlier 250 ns.
    EXPECT_FALSE(rules.setStepTime("vite"));
    EXPECT_EQ(view.cursors, "A : pas 31, B : pas 131, écart 100 pas");
    // Empty text counts as readable and means that no time is given, so the call succeeds while
    // stepTime holds nothing.
    EXPECT_TRUE(rules.setStepTime(""));
    EXPECT_EQ(rules.stepTime(), std::nullopt);
    rules.clicked(5, 100, false); // the label column places nothing
    EXPECT_EQ(rules.cursors().first, 31);
}

TEST_F(ChronogrammeRulesTest, SavesTheConvertersBytesCompleteOrNotAtAll)
{
    test::TempDir dir;
    const std::string image = (dir / "seq.BIN").string();
    rules.showConversion(outcomeWith(image), &findings);
    EXPECT_EQ(rules.suggestedPath(ChronogrammeFile::Vcd), (dir / "seq.vcd").string());
    EXPECT_EQ(rules.suggestedPath(ChronogrammeFile::Svg), (dir / "seq.svg").string());
    // A decimal comma and a space read the same as the "2.5ms" parsed below.
    rules.setStepTime("2,5 ms");
    EXPECT_EQ(rules.fileBytes(ChronogrammeFile::Vcd),
              imageVcd(rules.outcome()->dataprog, *parseStepTime("2.5ms")));
    EXPECT_EQ(rules.fileBytes(ChronogrammeFile::Svg),
              diagramSvg(buildDiagram(rules.outcome()->dataprog, &findings), "seq"));

    // Asserted rather than expected, because the next line reads the file back.
    ASSERT_TRUE(rules.save((dir / "a.svg").string(), ChronogrammeFile::Svg));
    EXPECT_EQ(test::readBytes(dir / "a.svg"), rules.fileBytes(ChronogrammeFile::Svg));
    EXPECT_TRUE(view.errors.empty());

    // outcomeWith made this very path the conversion's sheet, so a save onto it must be refused
    // with the sheet's bytes left as they were.
    test::writeBytes(dir / "seq.txt", "the sheet");
    EXPECT_FALSE(rules.save((dir / "seq.txt").string(), ChronogrammeFile::Vcd));
    EXPECT_EQ(test::readBytes(dir / "seq.txt"), "the sheet");
    EXPECT_FALSE(rules.save((dir / "no folder" / "b.vcd").string(), ChronogrammeFile::Vcd));
    // Each of the two failed saves reports once. The assertion guards the index below, where entry
    // 1 belongs to the missing folder.
    ASSERT_EQ(view.errors.size(), 2u);
    EXPECT_EQ(view.errors[1], "Impossible d'écrire le fichier " +
                                  (dir / "no folder" / "b.vcd").string() +
                                  " | Erreur lors de l'écriture du fichier");
}

// A step time the field cannot read is never saved as the default behind the
// user's back: the save is refused, naming the field, and nothing is written.
TEST_F(ChronogrammeRulesTest, RefusesToSaveWithAStepTimeItCannotRead)
{
    test::TempDir dir;
    rules.showConversion(outcomeWith((dir / "seq.BIN").string()), &findings);
    EXPECT_FALSE(rules.setStepTime("abc"));
    EXPECT_FALSE(rules.stepTimeReadable());
    // Both kinds are refused, although the path ends in .vcd. readyToSave and save each report an
    // error, so two kinds with two calls make the four errors counted below.
    for (const ChronogrammeFile kind : {ChronogrammeFile::Vcd, ChronogrammeFile::Svg}) {
        EXPECT_FALSE(rules.readyToSave());
        EXPECT_FALSE(rules.save((dir / "a.vcd").string(), kind));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "a.vcd"));
    ASSERT_EQ(view.errors.size(), 4u);
    EXPECT_EQ(view.errors[0],
              "Durée d'un pas : « abc » n'est pas une durée. Attendu : une durée de 1 fs à 5 h, "
              "par exemple 250 ns, 1 µs ou 2,5 ms. Le chronogramme n'a pas été enregistré. | "
              "Chronogramme non enregistré");

    // An empty field reads as no time: the file takes the default, as the help says.
    EXPECT_TRUE(rules.setStepTime(" "));
    EXPECT_TRUE(rules.readyToSave());
    ASSERT_TRUE(rules.save((dir / "a.vcd").string(), ChronogrammeFile::Vcd));
    EXPECT_EQ(test::readBytes(dir / "a.vcd"), imageVcd(rules.outcome()->dataprog, StepTime{}));
    // Still four: neither the check nor the save that succeeds adds an error.
    EXPECT_EQ(view.errors.size(), 4u);
}

// Zoomed and scrolled anywhere: the names in their column, the ruler's labels
// clear of one another and several in view.
TEST_F(ChronogrammeRulesTest, TheLabelColumnAndTheRulerStayInPlaceAtEveryZoomAndScroll)
{
    rules.showConversion(outcomeWith("/x/seq.BIN"), &findings);
    const struct {
        int zoomSteps; ///< key presses from fitted: + in, - out
        DiagramKey scroll;
        bool inTime;
    } cases[] = {
        {0, DiagramKey::Home, false},  {0, DiagramKey::Home, true},
        {-12, DiagramKey::End, false}, {6, DiagramKey::Home, false},
        {6, DiagramKey::End, false},   {6, DiagramKey::End, true},
        {12, DiagramKey::End, false},  {20, DiagramKey::End, false},
        {20, DiagramKey::End, true},   {20, DiagramKey::PageDown, false},
    };
    const int column = DiagramViewport::kLabelColumn;
    for (const auto& c : cases) {
        // The rules are shared by all cases, so each starts again from the fitted zoom; otherwise
        // the key presses would add up from one case to the next.
        rules.press(DiagramKey::Fit);
        for (int i = 0; i < std::abs(c.zoomSteps); ++i)
            rules.press(c.zoomSteps > 0 ? DiagramKey::ZoomIn : DiagramKey::ZoomOut);
        // Scrolling comes after zooming because a fitted diagram has no room to scroll across, and
        // End would then move nothing.
        rules.press(c.scroll);
        rules.setRulerInTime(c.inTime);
        const DiagramViewport& shown = rules.viewport();
        const std::string what = "zoom " + std::to_string(shown.zoom()) + " scrolled to " +
                                 std::to_string(shown.scrollX()) + (c.inTime ? " in time" : "");
        const PaintPlan plan = rules.paintPlan(sixPerCharacter);

        // The label column's layer: names at the same x whatever the scroll.
        const auto labels = std::find_if(plan.layers.begin(), plan.layers.end(), [&](auto& l) {
            // The layer is known by its clip: as wide as the column, at the left edge and starting
            // below the top, which leaves out whatever is clipped at the ruler's height.
            return l.clip.x == 0 && l.clip.width == column && l.clip.y > 0;
        });
        // Stops the test here, as the iterator is dereferenced next.
        ASSERT_NE(labels, plan.layers.end()) << what;
        ASSERT_FALSE(labels->texts.empty()) << what;
        for (const PlanText& text : labels->texts) {
            EXPECT_LE(text.box.right(), column) << what << ": " << text.text;
            EXPECT_GE(text.box.x, 0) << what;
            // The box lies within the column and the measured text within its box, so together
            // these checks keep a name from running into the traces.
            EXPECT_LE(sixPerCharacter(text.text), text.box.width) << what << ": " << text.text;
        }
        // A shortened name would pass the width checks too, so this one, the text of lane 7, must
        // be there in full.
        EXPECT_TRUE(std::any_of(labels->texts.begin(), labels->texts.end(), [](const PlanText& t) {
            return t.text == "maintien";
        })) << what;

        // The ruler's labels: left to right, none running into the next.
        const std::vector<RulerTick> ticks =
            rulerTicks(shown, {rules.stepTime(), c.inTime}, sixPerCharacter);
        int inView = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // The tick's place in the view, counted from step 0, whose own x already includes the
            // scroll and can lie left of the view.
            const double x =
                shown.stepViewX(0) + ticks[i].step * diagram::kStepWidth * shown.zoom();
            inView += x >= column && x < shown.viewWidth();
            // The last tick has no neighbour to run into.
            if (i + 1 < ticks.size()) {
                const double next =
                    shown.stepViewX(0) + ticks[i + 1].step * diagram::kStepWidth * shown.zoom();
                // A label needs its own width and 6 pixels more before the next tick: "10"
                // measures 12, so the next must be at least 18 further on.
                EXPECT_GE(next - x, sixPerCharacter(ticks[i].label) + 6) << what;
            }
        }
        // Without this, a ruler with no labels in view would pass the spacing check.
        EXPECT_GE(inView, 3) << what;
    }
}

TEST_F(ChronogrammeRulesTest, CursorNamesNeverOverprintTheRulersNumbers)
{
    rules.showConversion(outcomeWith("/x/seq.BIN"), &findings);
    const int column = DiagramViewport::kLabelColumn;
    // On a tick, just before one, just after one, and the two names side by side.
    const std::pair<int, int> cursorSteps[] = {{120, 180}, {19, 41}, {100, 101}, {0, 255}};
    for (const int zoomIn : {0, 3}) {
        rules.press(DiagramKey::Fit);
        for (int i = 0; i < zoomIn; ++i)
            rules.press(DiagramKey::ZoomIn);
        for (const auto& [a, b] : cursorSteps) {
            rules.clicked(pointOver(4, a, 0).first, 0, false);
            rules.clicked(pointOver(4, b, 0).first, 0, true);
            const PaintPlan plan = rules.paintPlan(sixPerCharacter);
            // The ruler's band starts right of the label column at the very top; it holds the
            // numbers and the cursor names together.
            const auto band = std::find_if(plan.layers.begin(), plan.layers.end(), [&](auto& l) {
                return l.clip.x == column && l.clip.y == 0;
            });
            ASSERT_NE(band, plan.layers.end());
            const std::string what = "A at " + std::to_string(a) + ", B at " + std::to_string(b) +
                                     ", zoom " + std::to_string(zoomIn);
            // Bold is what tells cursor names from numbers here. Exactly two are required, so a
            // name may not be dropped to avoid an overlap.
            EXPECT_EQ(std::count_if(band->texts.begin(), band->texts.end(),
                                    [](const PlanText& t) { return t.bold; }),
                      2)
                << what;
            for (const PlanText& one : band->texts)
                for (const PlanText& other : band->texts) {
                    // Compared by address, as two texts may read alike. Starting from bold texts
                    // checks names against numbers and against each other, but not numbers among
                    // themselves.
                    if (&one == &other || !one.bold)
                        continue;
                    // A bold name drawn a pixel wider a character than it measures.
                    const double oneRight = one.box.x + sixPerCharacter(one.text) + 1;
                    // Two texts are clear when one ends at or before the other's start. A
                    // one-character name at x 100 ends at 107, so a number may start at 107 but
                    // not at 106.
                    const double otherRight = other.box.x + sixPerCharacter(other.text);
                    EXPECT_TRUE(oneRight <= other.box.x || otherRight <= one.box.x)
                        << what << ": " << one.text << " over " << other.text;
                }
        }
    }
}

// Times are in femtoseconds, so 250'000'000 is 250 ns. The second argument, the ticks' spacing,
// sets the unit, which is why 0 reads "0 ms" with ticks 1 ms apart. Durations choose their own
// unit, use a comma and round to three decimals: 1234.5678 s becomes 1234,568 s.
TEST(ChronogrammeRulerTexts, TimesInTheTicksUnitAndDurationsFrenchStyle)
{
    EXPECT_EQ(rulerTimeText(250'000'000, 50'000'000), "250 ns");
    EXPECT_EQ(rulerTimeText(20'000'000'000, 10'000'000'000), "20 µs");
    EXPECT_EQ(rulerTimeText(0, 1'000'000'000'000), "0 ms");
    EXPECT_EQ(durationText(12.5e9), "12,5 µs");
    EXPECT_EQ(durationText(3e12), "3 ms");
    EXPECT_EQ(durationText(1234.5678e15), "1234,568 s");
    EXPECT_EQ(durationText(0), "0 s");
    EXPECT_EQ(laneName(0), "d0");
    EXPECT_EQ(laneName(7), "maintien");
}

// Filter 1 gives SVG whatever the name. With another filter the extension decides in either case,
// and it must be exactly .svg: "svg" without a dot and "a.svgz" both stay VCD.
TEST(ChronogrammeSave, SvgWhenTheSecondFilterOrTheNameSaysSo)
{
    const struct {
        const char* path;
        int filter;
        ChronogrammeFile kind;
    } cases[] = {
        {"a.vcd", 0, ChronogrammeFile::Vcd},  {"a.svg", 0, ChronogrammeFile::Svg},
        {"a.SVG", 0, ChronogrammeFile::Svg},  {"a", 1, ChronogrammeFile::Svg},
        {"a.vcd", 1, ChronogrammeFile::Svg},  {"svg", 0, ChronogrammeFile::Vcd},
        {"a.svgz", 0, ChronogrammeFile::Vcd}, {"", -1, ChronogrammeFile::Vcd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenFileKind(c.path, c.filter), c.kind) << c.path << " " << c.filter;
    // Ties filter 1 to the list the user sees: what follows the first bar must be the SVG entry,
    // and nothing may come after it.
    std::string filters = kSaveChronogrammeFilters;
    EXPECT_EQ(filters.substr(filters.find('|') + 1), "Chronogramme SVG (*.svg)");
}

TEST(WindowPlacement, BesideTheOwnerOnTheScreen)
{
    // Boxes are x, y, width and height. A window goes 8 pixels from its owner: an owner ending at
    // 500 puts it at 508, and on the left 800 - 8 - 700 gives 92. An owner from 300 to 700 leaves
    // 572 on the right against 292 on the left, so a width of 1000 shrinks to 572.
    const ScreenBox screen{0, 0, 1280, 1000};
    const struct {
        const char* what;
        ScreenBox owner;
        int width, height;
        ScreenBox placed;
        // The narrowest width worth placing beside the owner. With the default, 572 is enough and
        // 292 is not; with 600, the room of 572 fails and the window goes over its owner at full
        // width, moved left to 280 to end at the screen's edge.
        int leastWidth = kLeastWidthBeside;
    } cases[] = {
        {"room on the right", {100, 100, 400, 300}, 700, 600, {508, 100, 700, 600}},
        {"room on the left only", {800, 50, 400, 300}, 700, 600, {92, 50, 700, 600}},
        {"narrower on the roomier side", {300, 50, 400, 300}, 1000, 600, {708, 50, 572, 600}},
        {"no fair room either side", {300, 50, 700, 300}, 1000, 600, {280, 50, 1000, 600}},
        {"low owner: kept on screen", {100, 800, 400, 300}, 700, 600, {508, 400, 700, 600}},
        {"bigger than the screen", {100, 100, 400, 300}, 2000, 1500, {508, 0, 772, 1000}},
        {"never narrower than the window's minimum",
         {300, 50, 400, 300},
         1000,
         600,
         {708, 50, 572, 600},
         560},
        {"a minimum the room lacks: over the owner",
         {300, 50, 400, 300},
         1000,
         600,
         {280, 50, 1000, 600},
         600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeBeside(c.owner, c.width, c.height, screen, c.leastWidth), c.placed)
            << c.what;
}

} // namespace
} // namespace vellaro
