/*
 * Shows the progress dialog on a text terminal with newt and passes its keys to ProgressSequence,
 * which decides what they do. Exec activates the sequence, then runs the form again and again
 * until End sets ended_. A change of layout destroys the form and builds a new one from members
 * that outlive it: log, captions, gauge value, field texts, list choices and focus. What the user
 * typed survives a rebuild because ReadFields copies it first. Smaller updates change the existing
 * controls and set dirty_, and the next PumpEvents, message or question draws them.
 */
#include "progress_dialog/text/progress_screen.h"

#include <newt.h>

#include <algorithm>
#include <cstdint>

#include "installation/settings_defaults.h"
#include "progress/interruption.h"
#include "terminal/screen.h"

namespace {

constexpr char kKeyHelp[] = "Tab/arrows: move  Up/Down: list item  Enter: OK  Esc: cancel";

// Text cut or filled with spaces to Width characters (UTF-8), so that a shorter caption leaves
// nothing of the longer one before it on screen.
std::string Padded(std::string_view text, int width) {
  std::string padded;
  int columns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the top bits 10 and are not counted, so a cut falls between
    // characters. With width 3, the three bytes of "aé" count as 2 columns and get one space.
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && columns == width) break;
    if (starts_character) ++columns;
    padded += text[i];
  }
  return padded + std::string(static_cast<std::size_t>(width - columns), ' ');
}

// Keys are index + 1, so that item 0 does not get a null key, which is what newt returns for a
// list without entries.
void* ItemKey(int index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(index + 1)); }
int ItemIndex(void* key) { return static_cast<int>(reinterpret_cast<std::intptr_t>(key)) - 1; }

// The list is one row high and shows its current item; Up and Down step through the others.
newtComponent PlaceList(int left, int top, int width, const std::vector<std::string>& items, int current) {
  newtComponent list = newtListbox(left, top, 1, NEWT_FLAG_RETURNEXIT);
  for (std::size_t i = 0; i < items.size(); ++i)
    newtListboxAppendEntry(list, items[i].c_str(), ItemKey(static_cast<int>(i)));
  newtListboxSetWidth(list, width);
  newtListboxSetCurrent(list, current);
  return list;
}

newtComponent PlaceEntry(int left, int top, int width, const std::string& text) {
  // No result pointer is given, so ReadFields has to fetch the text. Scrolling admits texts longer
  // than the visible width.
  return newtEntry(left, top, text.c_str(), width, nullptr, NEWT_FLAG_SCROLL | NEWT_FLAG_RETURNEXIT);
}

}  // namespace

TextProgressDialog::TextProgressDialog(InstallState& state, UpgradeList upgrade_list)
    : sequence_(*this, state, upgrade_list) {
  // Shown when the settings layout is first built; the list choices come from SelectListItems
  // instead.
  fields_.sysop = kDefaultSysOp;
  fields_.bbs_name = kDefaultBbsName;
  fields_.location = kDefaultLocation;
  fields_.init_string = kDefaultInitString;
  fields_.answer_string = kDefaultAnswerString;
}

TextProgressDialog::~TextProgressDialog() { Destroy(); }

bool TextProgressDialog::Exec() {
  terminal::ShowKeyHelp(kKeyHelp);
  Build();
  // Carries out the whole installation before the first key is read. RunInterrupted leaves Exec
  // from here, and the destructor then removes the form.
  sequence_.Activated();
  while (!ended_) {
    newtExitStruct exit{};
    newtFormRun(form_, &exit);
    if (exit.reason == newtExitStruct::NEWT_EXIT_ERROR) terminal::HeedHangup();
    // The handlers below may take the settings or rebuild the form, which destroys its entries, so
    // the values are copied first.
    ReadFields();
    // A signal first: a closed session also ends the form's wait for keys.
    if (const int signal_number = PendingInterruption(); signal_number != 0) {
      // A finished upgrade has nothing left to stop: it ends as with OK.
      if (sequence_.phase() == ProgressSequence::Phase::kFinished)
        sequence_.OkPressed();
      else if (sequence_.CloseRequested())
        interruption_ = signal_number;
      continue;
    }
    // The timer ends the form's wait at intervals, so that a pending signal is noticed without a
    // key press.
    if (exit.reason == newtExitStruct::NEWT_EXIT_TIMER || exit.reason == newtExitStruct::NEWT_EXIT_ERROR) continue;
    if (exit.reason == newtExitStruct::NEWT_EXIT_HOTKEY && exit.u.key == NEWT_KEY_ESCAPE)
      sequence_.CancelPressed();
    else
      // OK, or Enter anywhere: the dialog's one button is its default.
      sequence_.OkPressed();
  }
  Destroy();
  return accepted_;
}

void TextProgressDialog::Build() {
  Destroy();
  int columns = 80, rows = 24;
  newtGetScreenSize(&columns, &rows);
  const int width = columns - 6;
  // On 80 by 24 the window is 74 wide, the log has 9 rows, and the heights are 11 while running,
  // 19 with settings and 13 with the button below the log. Under 20 rows the log keeps its minimum
  // of 5.
  const int memo_height = std::max(rows - 15, 5);
  int height = memo_height + 2;
  if (layout_ == Layout::kSettings) height = memo_height + 10;
  if (layout_ == Layout::kButtonBelowLog) height = memo_height + 4;
  terminal::HeedHangup();
  newtCenteredWindow(width, height, "Installation progress");
  window_open_ = true;
  // Without this flag F12 would end the form too, and Exec would take it for OK.
  form_ = newtForm(nullptr, nullptr, NEWT_FLAG_NOF12);

  memo_ = newtListbox(1, 0, memo_height, NEWT_FLAG_SCROLL);
  newtListboxSetWidth(memo_, width - 2);
  for (const std::string& line : log_) newtListboxAppendEntry(memo_, line.c_str(), nullptr);
  newtListboxSetCurrent(memo_, static_cast<int>(log_.size()) - 1);
  newtFormAddComponent(form_, memo_);

  // For width 74 this is 36: the archive caption fills columns 1 to 36 and the file caption 38 to
  // 73, so neither runs into the other.
  caption_width_ = width / 2 - 1;
  archive_line_ = newtLabel(1, memo_height, "");
  file_line_ = newtLabel(width / 2 + 1, memo_height, "");
  ShowCaptions();
  // The scale shows its percentage itself, as the windowed gauge does.
  gauge_ = newtScale(1, memo_height + 1, width - 2, 100);
  newtScaleSet(gauge_, static_cast<unsigned long long>(progress_));
  newtFormAddComponents(form_, archive_line_, file_line_, gauge_, nullptr);

  if (layout_ == Layout::kSettings) {
    const int top = memo_height + 3;
    const int right_label = 30, right_field = 45;
    newtFormAddComponents(form_, newtLabel(1, top, "SysOp name"), newtLabel(1, top + 1, "BBS name"),
                          newtLabel(1, top + 2, "Location"), newtLabel(1, top + 3, "Comm. port"),
                          newtLabel(1, top + 4, "Baud rate"), newtLabel(right_label, top + 3, "Init string"),
                          newtLabel(right_label, top + 4, "Answer string"), nullptr);
    sysop_ = PlaceEntry(16, top, width - 17, fields_.sysop);
    bbs_name_ = PlaceEntry(16, top + 1, width - 17, fields_.bbs_name);
    location_ = PlaceEntry(16, top + 2, width - 17, fields_.location);
    com_port_ = PlaceList(16, top + 3, 8, ComPortNames(), com_port_index_);
    baud_ = PlaceList(16, top + 4, 8, BaudRateNames(), baud_index_);
    init_string_ = PlaceEntry(right_field, top + 3, width - right_field - 1, fields_.init_string);
    answer_string_ = PlaceEntry(right_field, top + 4, width - right_field - 1, fields_.answer_string);
    newtFormAddComponents(form_, sysop_, bbs_name_, location_, com_port_, baud_, init_string_, answer_string_, nullptr);
  }
  if (layout_ != Layout::kRunning) {
    button1_ = newtCompactButton(width / 2 - 3, height - 1, "OK");
    // The sequence may enable the button while the running layout has none; the remembered state
    // is applied here.
    newtComponentTakesFocus(button1_, button_enabled_ ? 1 : 0);
    newtFormAddComponent(form_, button1_);
  }
  newtFormAddHotKey(form_, NEWT_KEY_ESCAPE);
  // As a hotkey, Enter ends the form whichever control has the focus, and Exec treats it as OK.
  newtFormAddHotKey(form_, NEWT_KEY_ENTER);
  newtFormSetTimer(form_, terminal::kKeyWaitMilliseconds);
  ApplyFocus();
  Draw();
}

// Called after each rebuild and each change of focus. If the settings were asked for but are not
// in the layout, as after an upgrade, the button gets the focus.
void TextProgressDialog::ApplyFocus() {
  if (!form_) return;
  if (focus_ == Focus::kSettings && sysop_)
    newtFormSetCurrent(form_, sysop_);
  else if (focus_ != Focus::kNone && button1_)
    newtFormSetCurrent(form_, button1_);
}

void TextProgressDialog::FocusButton() {
  focus_ = Focus::kButton;
  ApplyFocus();
}

void TextProgressDialog::FocusSettings() {
  focus_ = Focus::kSettings;
  ApplyFocus();
}

void TextProgressDialog::SetButtonEnabled(bool enabled) {
  button_enabled_ = enabled;
  if (button1_) newtComponentTakesFocus(button1_, enabled ? 1 : 0);
}

void TextProgressDialog::Destroy() {
  if (form_) newtFormDestroy(form_);
  // Destroying the form frees its components. Null pointers tell the other methods that a control
  // is not there, and make a second Destroy harmless.
  form_ = memo_ = archive_line_ = file_line_ = gauge_ = nullptr;
  sysop_ = bbs_name_ = location_ = com_port_ = baud_ = init_string_ = answer_string_ = button1_ = nullptr;
  if (window_open_) newtPopWindowNoRefresh();
  window_open_ = false;
}

void TextProgressDialog::ReadFields() {
  // Outside the settings layout the last values read stay as they are.
  if (!sysop_) return;
  fields_.sysop = newtEntryGetValue(sysop_);
  fields_.bbs_name = newtEntryGetValue(bbs_name_);
  fields_.location = newtEntryGetValue(location_);
  fields_.init_string = newtEntryGetValue(init_string_);
  fields_.answer_string = newtEntryGetValue(answer_string_);
  com_port_index_ = ItemIndex(newtListboxGetCurrent(com_port_));
  baud_index_ = ItemIndex(newtListboxGetCurrent(baud_));
  // The list index counts from 0 and the port from 1: index 1 gives port 2.
  fields_.com_port = ComPortName(com_port_index_ + 1);
  fields_.baud = std::string(kBaudRates[static_cast<std::size_t>(baud_index_)]);
}

void TextProgressDialog::Draw() {
  newtDrawForm(form_);
  newtRefresh();
  dirty_ = false;
}

void TextProgressDialog::ShowCaptions() {
  if (!archive_line_) return;
  const auto line = [](const std::string& label, const std::string& name) {
    // The space is added just when both parts have text: "Archive:" and "A.ZIP" give "Archive:
    // A.ZIP", while a label alone stays without a trailing space.
    return label.empty() || name.empty() ? label + name : label + " " + name;
  };
  newtLabelSetText(archive_line_, Padded(line(archive_label_, archive_), caption_width_).c_str());
  newtLabelSetText(file_line_, Padded(line(file_label_, file_), caption_width_).c_str());
  dirty_ = true;
}

void TextProgressDialog::AddLogLine(std::string_view line) {
  // Kept even when no form exists, since Build fills each new log list from here.
  log_.emplace_back(line);
  if (!memo_) return;
  newtListboxAppendEntry(memo_, log_.back().c_str(), nullptr);
  newtListboxSetCurrent(memo_, static_cast<int>(log_.size()) - 1);
  dirty_ = true;
}

void TextProgressDialog::ShowArchive(std::string_view name) {
  archive_ = name;
  ShowCaptions();
}

void TextProgressDialog::ShowFile(std::string_view name) {
  file_ = name;
  ShowCaptions();
}

void TextProgressDialog::SetProgress(int percent) {
  // The scale's full value is 100, and a negative number would turn into a huge one in the
  // unsigned cast.
  progress_ = std::clamp(percent, 0, 100);
  if (!gauge_) return;
  newtScaleSet(gauge_, static_cast<unsigned long long>(progress_));
  dirty_ = true;
}

// Redraws after a change but reads no keys, so OK and Esc cannot reach the sequence while the run
// works.
void TextProgressDialog::PumpEvents() {
  if (dirty_ && form_) Draw();
}

void TextProgressDialog::ShowMessage(std::string_view text) {
  // Brings the latest log lines to the screen before the message appears.
  if (dirty_ && form_) Draw();
  terminal::ShowMessage(text);
}

// The height serves just to pick a layout; recentring is ignored because newt centres each new
// window.
void TextProgressDialog::SetOuterHeight(int outer, bool) {
  if (outer == ProgressSequence::kRunningHeight) layout_ = Layout::kRunning;
  else if (outer == ProgressSequence::kSettingsHeight) layout_ = Layout::kSettings;
  else layout_ = Layout::kButtonBelowLog;
  Build();
}

void TextProgressDialog::PlaceButtonBelowLog(int) {
  layout_ = Layout::kButtonBelowLog;
  Build();
}

// Takes effect at the next Build, so it must come before the SetOuterHeight call that brings up
// the settings.
void TextProgressDialog::SelectListItems(int com_port_index, int baud_index) {
  com_port_index_ = com_port_index;
  baud_index_ = baud_index;
}

void TextProgressDialog::SetLabelCaptions(std::string_view archive_label, std::string_view file_label) {
  archive_label_ = archive_label;
  file_label_ = file_label;
  ShowCaptions();
}

bool TextProgressDialog::AskYesNo(std::string_view question) {
  if (dirty_ && form_) Draw();
  return terminal::AskYesNo(question);
}

// Leaves the form standing, since the sequence may still be at work in it; Exec destroys it after
// its loop ends.
void TextProgressDialog::End(bool accepted) {
  ended_ = true;
  accepted_ = accepted;
}
