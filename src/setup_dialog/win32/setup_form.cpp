/*
 * Builds the setup form out of winforms controls and drives it through their callbacks. The
 * constructor places the controls and hooks up the handlers, and FormShow fills in the defaults. A
 * click on either action or a new destination leads to PreselectRecordedLanguages. Button1Click
 * gathers the choices, runs the checks while messages are still pumped, and on success hides the
 * form for the modal progress form. Button2Click closes the form, or leaves that to Button1Click
 * while checks are running.
 */
#include "setup_dialog/win32/setup_form.h"

#include <array>
#include <string>
#include <vector>

#include "board/recorded_choices.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "installation/languages.h"
#include "installation/user_languages.h"
#include "progress/temp_dir.h"
#include "progress_dialog/win32/design_font.h"
#include "run/go_sequence.h"
#include "setup_dialog/rollback_offer.h"
#include "host/winforms/event_pump.h"
#include "host/winforms/message_box.h"

namespace {

constexpr unsigned long kBlue = 0xFF0000;  // 0x00BBGGRR
// A label's caption ends 2 pixels before the list or edit box beside it.
constexpr int kLanguageRoom = 90 - 8 - 2;
// The path captions start at 9 and their boxes at 72, which leaves 61 pixels; for the languages, 8
// and 90 leave 80. These figures repeat positions in the constructor below and must change along
// with them.
constexpr int kPathRoom = 72 - 9 - 2;

template <std::size_t N>
std::vector<std::string> LanguageItems(const std::array<Language, N>& languages) {
  std::vector<std::string> items;
  for (const Language language : languages) items.emplace_back(NamesOf(language).name);
  return items;
}

std::vector<std::string> UserLanguageSetNames() {
  std::vector<std::string> names;
  for (const UserLanguageSet& set : kUserLanguageSets) names.emplace_back(set.name);
  return names;
}

}  // namespace

// C++ builds members in the order the class declares them, not the order written here, so each
// group box and the panel must be declared ahead of the controls that take it as parent.
TForm1::TForm1(InstallState& state, UpgradeList upgrade_list)
    : Form("Form1", {"Kelvane installation", 353, 263, winforms::Border::kSingle, true}, DesignFont()),
      state_(state),
      upgrade_list_(upgrade_list),
      group_box3_(*this, "GroupBox3", " Action ", {8, 56, 81, 97}, DesignFont(winforms::Weight::kBold)),
      install_new_(group_box3_, "InstallNew", "Install new", {5, 25, 69, 17}, /*first_of_group=*/true),
      upgrade_(group_box3_, "Upgrade", "Upgrade", {5, 43, 60, 17}, /*first_of_group=*/false),
      group_box1_(*this, "GroupBox1", " Language ", {95, 56, 250, 97}, DesignFont(winforms::Weight::kBold)),
      label1_(group_box1_, "Label1", "Documentation", 8, 22, kLanguageRoom),
      lang_doc_(group_box1_, "langDoc", {90, 17, 152, 21}, LanguageItems(kDocLanguages)),
      label2_(group_box1_, "Label2", "Program msgs", 8, 46, kLanguageRoom),
      lang_prog_(group_box1_, "langProg", {90, 41, 152, 21}, LanguageItems(kMsgLanguages)),
      label3_(group_box1_, "Label3", "User languages", 8, 70, kLanguageRoom),
      lang_user_(group_box1_, "langUser", {90, 65, 152, 21}, UserLanguageSetNames()),
      group_box2_(*this, "GroupBox2", " Pathnames ", {6, 156, 339, 71}, DesignFont(winforms::Weight::kBold)),
      label4_(group_box2_, "Label4", "Install from", 9, 21, kPathRoom),
      inst_from_(group_box2_, "InstFrom", "Select directory", {72, 16, 260, 21}),
      label5_(group_box2_, "Label5", "Install to", 9, 45, kPathRoom),
      inst_to_(group_box2_, "InstTo", "", {72, 39, 260, 21}),
      panel1_(*this, "Panel1", {8, 8, 337, 44}),
      label6_(panel1_, "Label6", "Welcome to the Kelvane for Win95/98/NT\r\ninstallation program !", {41, 6, 251, 34},
              winforms::FontOf(L"Times New Roman", 15)),
      button1_(*this, "Button1", "Go &on!", {182, 234, 75, 25}),
      button2_(*this, "Button2", "&Quit", {262, 234, 75, 25}),
      go_(state, upgrade_list) {
  label6_.SetTextColour(kBlue);
  install_new_.SetChecked(true);
  inst_to_.SetDirectory(host::DefaultDestination());
  SetDefaultButton(button1_);

  // The handlers are set after the starting values, so SetChecked and SetDirectory above cannot
  // call them. Both buttons share one handler, which reads the state instead of flipping it, so a
  // click on the button already chosen does no harm.
  install_new_.on_click = [this] { InstallNewClick(); };
  upgrade_.on_click = [this] { InstallNewClick(); };
  // The order Upgrade, then the folder is the one the layout invites: the choice follows the folder.
  inst_to_.on_change = [this] { PreselectRecordedLanguages(); };
  button1_.on_click = [this] { Button1Click(); };
  button2_.on_click = [this] { Button2Click(); };
}

// The destination is not touched here, as the constructor has already filled it in.
void TForm1::FormShow() {
  lang_doc_.Select(0);
  lang_prog_.Select(0);
  lang_user_.Select(kDefaultUserLanguageSet);
  inst_from_.SetDirectory(host::CurrentDirectory());
  button1_.Focus();
}

void TForm1::InstallNewClick() {
  label3_.SetEnabled(install_new_.Checked());
  lang_user_.SetEnabled(install_new_.Checked());
  PreselectRecordedLanguages();
}

void TForm1::PreselectRecordedLanguages() {
  // The lists are not reset for a new installation; what an earlier record selected stays.
  if (install_new_.Checked()) return;
  // An upgrade keeps the languages the installation was made with.
  const auto record = ReadRecordedChoices(inst_to_.Directory());
  // With no record in the folder, the present selection stands.
  if (!record) return;
  lang_doc_.Select(DocLanguageIndex(record->doc_language));
  lang_prog_.Select(MsgLanguageIndex(record->msg_language));
  lang_user_.Select(UserLanguagesIndex(record->english, record->russian, record->german));
}

void TForm1::Button1Click() {
  // PumpEvents below can deliver another click while the checks run. This turns it away before it
  // starts a nested sequence on the same state_ and lock_.
  if (checking_) return;
  SetupChoices choices;
  choices.inst_to = inst_to_.Directory();
  choices.inst_from = inst_from_.Directory();
  choices.upgrade = upgrade_.Checked();
  choices.lang_doc_index = lang_doc_.SelectedIndex();
  choices.lang_prog_index = lang_prog_.SelectedIndex();
  choices.lang_user_index = lang_user_.SelectedIndex();
  choices.upgrade_list = upgrade_list_;
  const auto show_message = [](std::string_view text) { winforms::ShowMessageBox(text); };
  const auto ask_question = [](std::string_view text) { return winforms::AskYesNoQuestion(text); };
  GoInteraction interaction;
  // One question serves two places: the checks, through interaction, and the rollback offer after
  // a refusal.
  const auto retry = [](std::string_view text) { return winforms::AskRetryCancel(text); };
  interaction.retry_files_in_use = retry;
  interaction.pump_events = [] { winforms::PumpEvents(); };
  checking_ = true;
  const GoOutcome outcome = RunGoSequence(choices, state_, active_messages_, lock_, show_message, ask_question,
                                          /*report_empty_destination=*/false, /*create_destination=*/true,
                                          /*room=*/nullptr, interaction);
  checking_ = false;
  // Handled before the outcome, so that Quit also holds when the checks have passed. Releasing
  // here matters because such a pass leaves the lock held.
  if (quit_after_checks_) {
    lock_.Release();
    Done(winforms::ModalResult::kCancel);
    return;
  }
  if (outcome != GoOutcome::kReady) {
    // With retry passed on, the user can close the programs that hold files and have the rollback
    // look again.
    if (!state_.DestDir.str().empty()) OfferRollback(state_.DestDir.str(), lock_, ask_question, show_message, retry);
    return;
  }

  Hide();
  // Any result but kOk counts as a run to be aborted. The lock is released only afterwards, so the
  // abort still works under it.
  if (go_.ShowModal() != winforms::ModalResult::kOk) AbortInstallation(state_, show_message);
  lock_.Release();
  // kOk is given after an aborted run as well; kCancel is kept for leaving without one.
  Done(winforms::ModalResult::kOk);
}

// During the checks the form must stay open, because Button1Click is still waiting for
// RunGoSequence and goes on to use the members.
void TForm1::Button2Click() {
  if (checking_)
    quit_after_checks_ = true;
  else
    Done(winforms::ModalResult::kCancel);
}
