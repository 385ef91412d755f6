/*
 * Holds the two windows' layouts as function-local statics, built on first call and returned by
 * reference for the rest of the program. Entries with id 0 are labels that code never looks up by
 * id. Order counts in the main layout: each port label comes right before its drop-down list,
 * which is what CCoreflashDlg::LabelLists pairs.
 */
#include "coreflash/ui/CoreflashTemplate.h"

using Kind = vx9kr::ControlTemplate::Kind;

const vx9kr::DialogTemplate& CoreflashTemplate() {
    static const vx9kr::DialogTemplate layout{
        "Version up Program for VX9KR",
        265,
        150,
        {
            {0, Kind::Label, "Input Port :", 6, 11, 40, 8},
            {IDC_IN_PORT, Kind::DropDownList, "", 50, 9, 207, 90},
            {0, Kind::Label, "Output Port :", 6, 31, 40, 8},
            {IDC_OUT_PORT, Kind::DropDownList, "", 50, 29, 207, 90},
            {0, Kind::Label, "File Name :", 6, 58, 40, 8},
            {IDC_FILE, Kind::Edit, "", 50, 54, 144, 14},
            {IDC_BROWSE, Kind::PushButton, "&Browse", 207, 54, 50, 14},
            {0, Kind::Label, "Status :", 6, 85, 40, 8},
            {IDC_STATUS, Kind::StatusText, "", 50, 79, 207, 21},
            {IDC_PROGRESS, Kind::ProgressBar, "", 50, 107, 207, 10},
            {IDC_LOAD, Kind::DefaultButton, "&Load", 171, 127, 86, 16},
        }};
    return layout;
}

const vx9kr::DialogTemplate& AboutTemplate() {
    // IDC_ABOUT_NAME starts as "Coreflash"; at run time the program file's name and version
    // replace it.
    static const vx9kr::DialogTemplate layout{
        "About Coreflash",
        250,
        64,
        {
            {IDC_ABOUT_ICON, Kind::Picture, "", 7, 7, 36, 36},
            {IDC_ABOUT_NAME, Kind::Label, "Coreflash", 52, 10, 136, 8},
            {0, Kind::Label, "Version up Program for VX9KR", 52, 24, 136, 8},
            {0, Kind::Label, "Loads the Main CPU's firmware.", 52, 38, 136, 8},
            {IDOK_ABOUT, Kind::DefaultButton, "OK", 193, 7, 50, 14},
        }};
    return layout;
}
