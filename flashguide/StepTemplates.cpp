/*
 * Holds the guide's page layouts and short texts as static tables built on first use. Each page
 * template is a title, a width and height in dialog units, and a list of controls made by the
 * Line, Boxed and Plain helpers, whose pictures are named by text made from their resource number.
 * LoadGuideString answers an unknown id with an empty text, while StepTemplate throws
 * std::out_of_range for an id with no template.
 */
#include "flashguide/StepTemplates.h"

#include <map>
#include <string>

using Kind = vx9kr::ControlTemplate::Kind;

namespace {

// Every text line of a page is one line of left-aligned text, 8 units high, which no code
// addresses. Trailing blanks are part of the text.
vx9kr::ControlTemplate Line(int x, int y, int width, const char* text) {
    return {0, Kind::Label, text, x, y, width, 8};
}

// A template names its picture by the picture's resource number, written out as its text.
const char* NumberText(int picture) {
    // The texts live in a static map so each returned c_str() pointer stays valid for the
    // program's life; a temporary string would leave the template holding a dangling pointer.
    static const std::map<int, std::string> texts = [] {
        std::map<int, std::string> all;
        // Only the ids listed here can be named; NumberText with any other id makes at() throw
        // std::out_of_range.
        for (const int id : {IDB_STEP1_PANEL, IDB_STEP2_PANELFLASH, IDB_STEP4_PANEL, IDB_STEP4_REAR,
                             IDB_STEP5_COREFLASH, IDB_STEP7_PANEL, IDB_STEP8_PANEL,
                             IDI_LED_UPDATING, IDI_LED_STARTING})
            all.emplace(id, std::to_string(id));
        return all;
    }();
    return texts.at(picture).c_str();
}

// A picture in a sunken box.
vx9kr::ControlTemplate Boxed(int picture, int x, int y, int width, int height) {
    return {0, Kind::BoxedPicture, NumberText(picture), x, y, width, height};
}

// Same as Boxed, without the sunken box.
vx9kr::ControlTemplate Plain(int picture, int x, int y, int width, int height) {
    return {0, Kind::Picture, NumberText(picture), x, y, width, height};
}

const std::map<int, vx9kr::DialogTemplate>& Templates() {
    // Built once, on the first call. Text lines sit at y 2, 12, 22 and 32, 8 high each, and
    // pictures start at y 45; on step 1 the 220-high box ends at 45 + 220 = 265, the page's
    // height. On step 4 the rear picture at x 190 overlaps the front one by 25 units and ends at
    // 190 + 215 = 405, the page's width. On step 7 the left column's text ends at 5 + 215 = 220,
    // where the right column begins.
    static const std::map<int, vx9kr::DialogTemplate> templates{
        {IDD_STEP01,
         {"Flashguide",
          327,
          265,
          {
              Boxed(IDB_STEP1_PANEL, 0, 45, 215, 220),
              Line(5, 2, 322, "Turn on the power by pressing the POWER switch (A)."),
              Line(5, 12, 322,
                   "Wait for about 30 seconds until the IN/OUT [TX]/[RX] LEDs (B) light in "
                   "succession from the left, "),
              Line(5, 22, 322, "then go into their normal lit state."),
          }}},
        {IDD_STEP02,
         {"Flashguide",
          276,
          153,
          {
              Boxed(IDB_STEP2_PANELFLASH, 0, 45, 215, 109),
              Line(5, 2, 263, "The next step will update the LCD CPU."),
              Line(5, 12, 263, "Click the [Next] button to launch the update application."),
              Line(5, 22, 263,
                   "Click the [Skip] button to skip the update and proceed to the Main CPU "
                   "update."),
          }}},
        {IDD_STEP04,
         {"Flashguide",
          405,
          265,
          {
              Boxed(IDB_STEP4_PANEL, 0, 45, 215, 220),
              Boxed(IDB_STEP4_REAR, 190, 45, 215, 220),
              Line(5, 2, 395,
                   "Turn off the power by pressing the POWER switch (A), then turn on the power "
                   "again while holding down "),
              Line(5, 12, 395, "the rear panel Mode switch (B)."),
              Line(5, 22, 395,
                   "Keep holding down the Mode switch until all the IN/OUT [TX]/[RX] LEDs (C) "
                   "light."),
          }}},
        {IDD_STEP05,
         {"Flashguide",
          215,
          184,
          {
              Line(5, 2, 200, "The next step will update the Main CPU."),
              Boxed(IDB_STEP5_COREFLASH, 0, 45, 215, 139),
              Line(5, 12, 200, "Click the [Next] button to launch the update application."),
              Line(5, 22, 200, "Click the [Skip] button to skip the update."),
          }}},
        {IDD_STEP07,
         {"Flashguide",
          422,
          264,
          {
              Plain(IDB_STEP7_PANEL, 0, 45, 213, 218),
              Line(5, 2, 215, "Turn the power off and on by pressing the POWER switch (A) twice."),
              Line(5, 12, 215, "Check the lit state of the four IN/OUT [TX]/[RX] LEDs (B)"),
              Line(5, 22, 215, "20 seconds later after turning on."),
              Line(5, 32, 215, "The LEDs indicate one of the two lit states shown below."),
              Line(220, 2, 190, "Follow the corresponding instructions according to the lit"),
              Line(220, 12, 190, "state until the LEDs light in succession from the left once"),
              Line(220, 22, 190, "then go dark (normal state)."),
              Line(220, 45, 190, "[1] Updating AD firmware"),
              Line(230, 55, 190, "The IN [TX] LED lights and the other three LEDs flash."),
              Line(231, 65, 190, "Wait five minutes until the four LEDs light, then restart"),
              Line(231, 75, 190, "the VX9KR again."),
              Plain(IDI_LED_UPDATING, 231, 85, 20, 20),
              Line(220, 135, 190, "[2] Starting the VX9KR in normal mode"),
              Line(231, 145, 190, "The four LEDs light in succession from the left once,"),
              Line(231, 155, 190, "some of the LEDs flash for 10 seconds, "),
              Line(231, 165, 88, "then go dark (normal state). "),
              Line(231, 175, 138, "LED flashing might be skipped in some cases."),
              Line(231, 185, 82, "Proceed to the next step."),
              Plain(IDI_LED_STARTING, 231, 195, 20, 20),
          }}},
        {IDD_STEP08,
         {"Flashguide",
          233,
          263,
          {
              Plain(IDB_STEP8_PANEL, 0, 45, 213, 218),
              Line(5, 2, 228, "Turn off the power by pressing the POWER switch (A)."),
              Line(5, 12, 228, "Initialize the internal memory when restarting."),
              Line(5, 22, 228, "For detailed instructions, refer to the VX9KR Upgrade Guide."),
          }}},
    };
    return templates;
}

}  // namespace

const char* LoadGuideString(int id) {
    // Ids 3 to 10 hold the eight step numbers and 11 to 18 the subtitles in the same step order,
    // so a step's subtitle id is its number's id plus 8; steps 3 and 6 have entries although they
    // have no page.
    static const std::map<int, const char*> strings{
        {IDS_ABORT_QUESTION, "Abort the VX9KR update process?"},
        {3, "Step 1"},
        {4, "Step 2"},
        {5, "Step 3"},
        {6, "Step 4"},
        {7, "Step 5"},
        {8, "Step 6"},
        {9, "Step 7"},
        {10, "Step 8"},
        {11, "Start up the VX9KR in normal mode"},
        {12, "Confirm the LCD CPU update"},
        {13, "Update the LCD CPU"},
        {14, "Restart the VX9KR in boot mode"},
        {15, "Confirm the Main CPU update"},
        {16, "Update the Main CPU"},
        {17, "Restart the VX9KR and check the lit state of the four LEDs"},
        {18, "Shut down the VX9KR"},
    };
    const auto found = strings.find(id);
    // Every text here, the empty one included, is a literal, so the returned pointer stays valid
    // for the program's life.
    return found == strings.end() ? "" : found->second;
}

const vx9kr::DialogTemplate& StepTemplate(int id) {
    // Only the six page ids 01, 02, 04, 05, 07 and 08 have templates; any other id throws
    // std::out_of_range.
    return Templates().at(id);
}
