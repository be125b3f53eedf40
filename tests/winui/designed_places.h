/*
 * Two tables hold the designed placement of the setup dialog and the progress dialog as plain
 * data, one entry per control. An entry names its parent by string, and that parent stands earlier
 * in the same table, so a reader going from top to bottom has met it already. Names such as
 * Button1 and GroupBox1 occur in both tables for different controls, so a name identifies a
 * control only together with its table.
 */
#pragma once
// Where the dialogs place their controls, in pixels at 96 DPI: left and top in the parent's client
// area, width and height.

#include <vector>

#include "host/winforms/control.h"

namespace winui_testing {

// The pointers refer to string literals, which live as long as the program, so copying an entry
// copies no text and nothing has to be freed.
struct DesignedPlace {
  const char* name;
  const char* parent;      ///< empty: the form
  winforms::Bounds place;  ///< width 0: a label, sized by its caption
  // For an edit box or the memo this is the text it starts with. An ampersand in a button's
  // caption marks the access key.
  const char* caption;
};

// Adding the parent's corner gives the place in the form: InstallNew at 5, 25 in GroupBox3 at 8,
// 56 lies at 13, 81.
inline const std::vector<DesignedPlace> kSetupDialogPlaces = {
    {"Panel1", "", {8, 8, 337, 44}, ""},
    {"Label6", "Panel1", {41, 6, 251, 34}, "Welcome to the Kelvane for Win95/98/NT\r\ninstallation program !"},
    {"GroupBox3", "", {8, 56, 81, 97}, " Action "},
    {"InstallNew", "GroupBox3", {5, 25, 69, 17}, "Install new"},
    {"Upgrade", "GroupBox3", {5, 43, 60, 17}, "Upgrade"},
    {"GroupBox1", "", {95, 56, 250, 97}, " Language "},
    {"Label1", "GroupBox1", {8, 22, 0, 0}, "Documentation"},
    {"langDoc", "GroupBox1", {90, 17, 152, 21}, ""},
    {"Label2", "GroupBox1", {8, 46, 0, 0}, "Program msgs"},
    {"langProg", "GroupBox1", {90, 41, 152, 21}, ""},
    {"Label3", "GroupBox1", {8, 70, 0, 0}, "User languages"},
    {"langUser", "GroupBox1", {90, 65, 152, 21}, ""},
    {"GroupBox2", "", {6, 156, 339, 71}, " Pathnames "},
    {"Label4", "GroupBox2", {9, 21, 0, 0}, "Install from"},
    {"InstFrom", "GroupBox2", {72, 16, 260, 21}, ""},
    {"Label5", "GroupBox2", {9, 45, 0, 0}, "Install to"},
    {"InstTo", "GroupBox2", {72, 39, 260, 21}, ""},
    {"Button1", "", {182, 234, 75, 25}, "Go &on!"},
    {"Button2", "", {262, 234, 75, 25}, "&Quit"},
};

// The labels that show the archive and the file are empty until a run names them.
inline const std::vector<DesignedPlace> kProgressDialogPlaces = {
    {"Memo1", "", {8, 8, 361, 89}, "Installation started."},
    {"Label1", "", {8, 102, 0, 0}, "Archive:"},
    {"Label2", "", {240, 102, 0, 0}, "File:"},
    {"ProgBar", "", {8, 119, 361, 25}, ""},
    {"GroupBox1", "", {8, 146, 361, 81}, ""},
    {"Label3", "GroupBox1", {9, 19, 0, 0}, "SysOp name"},
    {"Label4", "GroupBox1", {9, 38, 0, 0}, "BBS name"},
    {"Label5", "GroupBox1", {9, 56, 0, 0}, "Location"},
    {"SysOp", "GroupBox1", {80, 14, 275, 21}, "Orrin Valecroft"},
    {"BBSname", "GroupBox1", {80, 33, 275, 21}, "Morrow BBS"},
    {"Location", "GroupBox1", {80, 53, 275, 21}, "Norhaven"},
    {"GroupBox2", "", {8, 229, 361, 61}, ""},
    {"Label6", "GroupBox2", {9, 19, 0, 0}, "Comm. port"},
    {"Label7", "GroupBox2", {9, 37, 0, 0}, "Baud rate"},
    {"Label8", "GroupBox2", {143, 19, 0, 0}, "Init string"},
    {"Label9", "GroupBox2", {143, 37, 0, 0}, "Answer string"},
    {"ComPort", "GroupBox2", {80, 13, 54, 21}, ""},
    {"Baud", "GroupBox2", {80, 33, 54, 21}, ""},
    {"InitString", "GroupBox2", {215, 13, 140, 21}, "ATZ|"},
    {"AnswerString", "GroupBox2", {215, 33, 140, 21}, "ATA|"},
    {"Button1", "", {164, 300, 75, 25}, "&OK"},
};

}  // namespace winui_testing
