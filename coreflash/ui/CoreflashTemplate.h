#pragma once

#include "platform/qt/DialogTemplate.h"

// Control ids of Coreflash's dialog (template 102) and of its About box (template 100).
enum : int {
    IDC_BROWSE = 1000,
    IDC_FILE = 1001,
    IDC_LOAD = 1002,
    IDC_PROGRESS = 1007,
    IDC_IN_PORT = 1008,
    IDC_OUT_PORT = 1009,
    IDC_STATUS = 1012,
    IDC_ABOUT_ICON = 1100,
    IDC_ABOUT_NAME = 1101,
    IDOK_ABOUT = 1,
};

// The About entry of the system menu: its command id and its text (string 101).
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
inline constexpr const char* IDS_ABOUTBOX = "&About....";

// Dialog template 102.
const vx9kr::DialogTemplate& CoreflashTemplate();

// Dialog template 100, the About box.
const vx9kr::DialogTemplate& AboutTemplate();
