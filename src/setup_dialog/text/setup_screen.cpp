/*
 * Runs the setup choices as a newt form in a terminal. Exec builds the form and loops on
 * newtFormRun: after each return it looks for a signal first, then lets FollowChoices bring the
 * dependent controls up to date, and only then decides between waiting on, quitting and
 * Button1Click. A refused Go leaves the form standing for another try. An accepted one destroys
 * the form before the progress dialog runs, and the lock is released once that run is over.
 */
#include "setup_dialog/text/setup_screen.h"

#include <newt.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "host/host_path.h"
#include "installation/languages.h"
#include "installation/user_languages.h"
#include "board/recorded_choices.h"
#include "progress/interruption.h"
#include "progress/temp_dir.h"
#include "progress_dialog/text/progress_screen.h"
#include "run/go_sequence.h"
#include "setup_dialog/rollback_offer.h"
#include "terminal/screen.h"

namespace {

constexpr char kKeyHelp[] = "Tab/arrows: move  Space: choose  Up/Down: list item  Enter: Go on!  Esc: Quit";
constexpr int kWidth = 74;

// A list entry's key is a pointer, and newt gives null when a list has no current entry, so index
// + 1 is stored: entry 0 travels as 1 and reads back as 0, while null reads back as -1.
void* ItemKey(int index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(index + 1)); }
int ItemIndex(void* key) { return static_cast<int>(reinterpret_cast<std::intptr_t>(key)) - 1; }

// The list is one row high, so it shows just the current item and Up/Down step through the rest.
newtComponent PlaceList(int left, int top, const std::vector<std::string>& items) {
  newtComponent list = newtListbox(left, top, 1, NEWT_FLAG_RETURNEXIT);
  for (std::size_t i = 0; i < items.size(); ++i)
    newtListboxAppendEntry(list, items[i].c_str(), ItemKey(static_cast<int>(i)));
  newtListboxSetWidth(list, 28);
  return list;
}

template <std::size_t N>
std::vector<std::string> LanguageItems(const std::array<Language, N>& languages) {
  std::vector<std::string> items;
  for (const Language language : languages) items.emplace_back(NamesOf(language).name);
  return items;
}

std::vector<std::string> UserLanguageItems() {
  std::vector<std::string> items;
  for (const UserLanguageSet& set : kUserLanguageSets) items.emplace_back(set.name);
  return items;
}

int Current(newtComponent list) { return ItemIndex(newtListboxGetCurrent(list)); }

}  // namespace

TextSetupDialog::TextSetupDialog(InstallState& state, UpgradeList upgrade_list)
    : state_(state), upgrade_list_(upgrade_list) {}

// Takes the window down when Exec ended by Quit or a signal. After an accepted Go the form is
// already gone and Destroy returns at once.
TextSetupDialog::~TextSetupDialog() { Destroy(); }

int TextSetupDialog::Exec() {
  Build();
  while (true) {
    newtExitStruct exit{};
    newtFormRun(form_, &exit);
    if (exit.reason == newtExitStruct::NEWT_EXIT_ERROR) terminal::HeedHangup();
    // Tested before the key is looked at, so a signal ends the dialog without starting Go. SIGINT,
    // number 2, gives 130.
    if (const int signal_number = PendingInterruption(); signal_number != 0) return 128 + signal_number;
    FollowChoices();
    // A timer or error return holds no choice by the user. Falling through would reach
    // Button1Click below and start Go.
    if (exit.reason == newtExitStruct::NEWT_EXIT_TIMER || exit.reason == newtExitStruct::NEWT_EXIT_ERROR) continue;
    if (exit.reason == newtExitStruct::NEWT_EXIT_HOTKEY && exit.u.key == NEWT_KEY_ESCAPE) return status_;
    // Quit, by Space or by Enter on it; Go on!, or Enter anywhere else: Go on! is the default button.
    if (exit.reason == newtExitStruct::NEWT_EXIT_COMPONENT && exit.u.co == button2_) return status_;
    // As a hot key, Enter ends the form run before any button is pressed, so the focus tells which
    // button was meant.
    if (exit.reason == newtExitStruct::NEWT_EXIT_HOTKEY && newtFormGetCurrent(form_) == button2_) return status_;
    if (Button1Click()) return status_;
  }
}

void TextSetupDialog::Build() {
  terminal::HeedHangup();
  newtCenteredWindow(kWidth, 12, "Kelvane installation");
  // Newt makes F12 a hot key of a form unless this flag is given. In Exec it would pass for Enter
  // and start Go.
  form_ = newtForm(nullptr, nullptr, NEWT_FLAG_NOF12);
  newtFormAddComponents(form_, newtLabel(6, 0, "Welcome to the Kelvane for Win95/98/NT installation program !"),
                        newtLabel(1, 2, "Action"), newtLabel(20, 2, "Language"), nullptr);
  install_new_ = newtRadiobutton(1, 3, "Install new", 1, nullptr);
  // Naming install_new_ as the previous button joins the two into one group, so
  // newtRadioGetCurrent(install_new_) answers for both.
  upgrade_ = newtRadiobutton(1, 4, "Upgrade", 0, install_new_);
  newtComponent label1 = newtLabel(20, 3, "Documentation");
  lang_doc_ = PlaceList(37, 3, LanguageItems(kDocLanguages));
  newtComponent label2 = newtLabel(20, 4, "Program msgs");
  lang_prog_ = PlaceList(37, 4, LanguageItems(kMsgLanguages));
  label3_ = newtLabel(20, 5, "User languages");
  lang_user_ = PlaceList(37, 5, UserLanguageItems());
  newtListboxSetCurrent(lang_user_, kDefaultUserLanguageSet);
  newtComponent label4 = newtLabel(1, 7, "Install from");
  inst_from_ = newtEntry(15, 7, host::CurrentDirectory().c_str(), kWidth - 16, nullptr,
                         NEWT_FLAG_SCROLL | NEWT_FLAG_RETURNEXIT);
  newtComponent label5 = newtLabel(1, 8, "Install to");
  // Starts equal to the entry's text, just as upgrade_shown_ starts false while Install new is
  // chosen, so the first FollowChoices finds nothing to do.
  destination_shown_ = host::DefaultDestination();
  inst_to_ = newtEntry(15, 8, destination_shown_.c_str(), kWidth - 16, nullptr, NEWT_FLAG_SCROLL | NEWT_FLAG_RETURNEXIT);
  newtComponent label6 = newtLabel(1, 6, "Pathnames");
  button1_ = newtCompactButton(44, 10, "Go on!");
  button2_ = newtCompactButton(58, 10, "Quit");
  newtFormAddComponents(form_, label1, label2, label3_, label4, label5, label6, install_new_, upgrade_, lang_doc_,
                        lang_prog_, lang_user_, inst_from_, inst_to_, button1_, button2_, nullptr);
  newtFormAddHotKey(form_, NEWT_KEY_ESCAPE);
  newtFormAddHotKey(form_, NEWT_KEY_ENTER);
  // The timer makes newtFormRun return even when no key comes, so that Exec can notice a signal or
  // newly typed text.
  newtFormSetTimer(form_, terminal::kKeyWaitMilliseconds);
  newtFormSetCurrent(form_, button1_);
  terminal::ShowKeyHelp(kKeyHelp);
}

// Destroying the form frees its components too, so none of the other component members may be used
// afterwards. The null form_ makes a second call harmless.
void TextSetupDialog::Destroy() {
  if (!form_) return;
  newtFormDestroy(form_);
  form_ = nullptr;
  newtPopWindow();
}

void TextSetupDialog::FollowChoices() {
  const bool upgrade = newtRadioGetCurrent(install_new_) == upgrade_;
  // The action goes first because InstallNewClick also takes over the destination text. When both
  // have changed, the next test finds the texts equal and the record is read only once.
  if (upgrade != upgrade_shown_) InstallNewClick();
  if (newtEntryGetValue(inst_to_) != destination_shown_) PreselectRecordedLanguages();
}

void TextSetupDialog::InstallNewClick() {
  upgrade_shown_ = newtRadioGetCurrent(install_new_) == upgrade_;
  // Newt has no greyed list: on an upgrade the user-language list is passed over and says so.
  newtComponentTakesFocus(lang_user_, upgrade_shown_ ? 0 : 1);
  // Eight spaces bring "(kept)" to 14 characters, the length of "User languages", so both captions
  // cover the same cells.
  newtLabelSetText(label3_, upgrade_shown_ ? "(kept)        " : "User languages");
  PreselectRecordedLanguages();
  newtDrawForm(form_);
  newtRefresh();
}

void TextSetupDialog::PreselectRecordedLanguages() {
  // Noted for a new installation too, or FollowChoices would call again on each round. A later
  // switch to Upgrade still reads the record, by way of InstallNewClick.
  destination_shown_ = newtEntryGetValue(inst_to_);
  if (!upgrade_shown_) return;
  // An upgrade keeps the languages the installation was made with.
  const auto record = ReadRecordedChoices(destination_shown_);
  if (!record) return;
  newtListboxSetCurrent(lang_doc_, DocLanguageIndex(record->doc_language));
  newtListboxSetCurrent(lang_prog_, MsgLanguageIndex(record->msg_language));
  newtListboxSetCurrent(lang_user_, UserLanguagesIndex(record->english, record->russian, record->german));
  newtDrawForm(form_);
  newtRefresh();
}

bool TextSetupDialog::Button1Click() {
  SetupChoices choices;
  choices.inst_to = newtEntryGetValue(inst_to_);
  choices.inst_from = newtEntryGetValue(inst_from_);
  choices.upgrade = newtRadioGetCurrent(install_new_) == upgrade_;
  choices.lang_doc_index = Current(lang_doc_);
  choices.lang_prog_index = Current(lang_prog_);
  choices.lang_user_index = Current(lang_user_);
  choices.upgrade_list = upgrade_list_;
  const auto show_message = [](std::string_view text) { terminal::ShowMessage(text); };
  const auto ask_question = [](std::string_view text) { return terminal::AskYesNo(text); };
  const GoOutcome outcome = RunGoSequence(choices, state_, active_messages_, lock_, show_message, ask_question);
  if (outcome != GoOutcome::kReady) {
    // Called after any refusal, since OfferRollback finds out by itself whether there is something
    // to roll back. No retry question is passed, so files in use are only listed.
    if (!state_.DestDir.str().empty()) OfferRollback(state_.DestDir.str(), lock_, ask_question, show_message);
    return false;
  }

  // From here form_ is null, so this path has to return true: Exec would otherwise run a form that
  // no longer exists.
  Destroy();
  {
    // The inner block ends the progress dialog's life before the lock is released.
    TextProgressDialog go(state_, upgrade_list_);
    // A signal shows up either in Interruption() after Exec has returned or as a thrown
    // RunInterrupted. Both give 128 + its number, so SIGTERM, 15, ends in 143. The handler aborts
    // by itself, because the throw skips the test of Exec's result.
    try {
      if (!go.Exec()) AbortInstallation(state_, show_message);
      if (go.Interruption() != 0) status_ = 128 + go.Interruption();
    } catch (const RunInterrupted& interrupted) {
      AbortInstallation(state_, show_message);
      status_ = 128 + interrupted.SignalNumber();
    }
  }
  lock_.Release();
  return true;
}
