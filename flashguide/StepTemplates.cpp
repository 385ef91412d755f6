#include "flashguide/StepTemplates.h"

#include <map>

using Kind = vx9kr::ControlTemplate::Kind;

namespace {

// Every text line of a page is one line of left-aligned text, 8 units high, which no code
// addresses. Trailing blanks are part of the text.
vx9kr::ControlTemplate Line(int x, int y, int width, const char* text) {
    return {0, Kind::Label, text, x, y, width, 8};
}

vx9kr::ControlTemplate Framed(const char* picture, int x, int y, int width, int height) {
    return {0, Kind::FramedPicture, picture, x, y, width, height};
}

vx9kr::ControlTemplate Plain(const char* picture, int x, int y, int width, int height) {
    return {0, Kind::Picture, picture, x, y, width, height};
}

const std::map<int, vx9kr::DialogTemplate>& Templates() {
    static const std::map<int, vx9kr::DialogTemplate> templates{
        {138,
         {"Flashguide",
          327,
          265,
          {
              Framed("130", 0, 45, 215, 220),
              Line(5, 2, 322, "Turn on the power by pressing the POWER switch (A)."),
              Line(5, 12, 322,
                   "Wait for about 30 seconds until the IN/OUT [TX]/[RX] LEDs (B) light in "
                   "succession from the left, "),
              Line(5, 22, 322, "then go into their normal lit state."),
          }}},
        {139,
         {"Flashguide",
          276,
          153,
          {
              Framed("131", 0, 45, 215, 109),
              Line(5, 2, 263, "The next step will update the LCD CPU."),
              Line(5, 12, 263, "Click the [Next] button to launch the update application."),
              Line(5, 22, 263,
                   "Click the [Skip] button to skip the update and proceed to the Main CPU "
                   "update."),
          }}},
        {141,
         {"Flashguide",
          405,
          265,
          {
              Framed("132", 0, 45, 215, 220),
              Framed("133", 190, 45, 215, 220),
              Line(5, 2, 395,
                   "Turn off the power by pressing the POWER switch (A), then turn on the power "
                   "again while holding down "),
              Line(5, 12, 395, "the rear panel Mode switch (B)."),
              Line(5, 22, 395,
                   "Keep holding down the Mode switch until all the IN/OUT [TX]/[RX] LEDs (C) "
                   "light."),
          }}},
        {142,
         {"Flashguide",
          215,
          184,
          {
              Line(5, 2, 200, "The next step will update the Main CPU."),
              Framed("134", 0, 45, 215, 139),
              Line(5, 12, 200, "Click the [Next] button to launch the update application."),
              Line(5, 22, 200, "Click the [Skip] button to skip the update."),
          }}},
        {144,
         {"Flashguide",
          422,
          264,
          {
              Plain("135", 0, 45, 213, 218),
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
              Plain("150", 231, 85, 20, 20),
              Line(220, 135, 190, "[2] Starting the VX9KR in normal mode"),
              Line(231, 145, 190, "The four LEDs light in succession from the left once,"),
              Line(231, 155, 190, "some of the LEDs flash for 10 seconds, "),
              Line(231, 165, 88, "then go dark (normal state). "),
              Line(231, 175, 138, "LED flashing might be skipped in some cases."),
              Line(231, 185, 82, "Proceed to the next step."),
              Plain("151", 231, 195, 20, 20),
          }}},
        {145,
         {"Flashguide",
          233,
          263,
          {
              Plain("137", 0, 45, 213, 218),
              Line(5, 2, 228, "Turn off the power by pressing the POWER switch (A)."),
              Line(5, 12, 228, "Initialize the internal memory when restarting."),
              Line(5, 22, 228, "For detailed instructions, refer to the VX9KR Upgrade Guide."),
          }}},
    };
    return templates;
}

}  // namespace

const char* LoadGuideString(int id) {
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
    return found == strings.end() ? "" : found->second;
}

const vx9kr::DialogTemplate& StepTemplate(int id) {
    return Templates().at(id);
}
