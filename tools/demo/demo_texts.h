#pragma once
// What the demo distribution's files say, in each of the three languages (UTF-8 here; the
// archives hold CP866). German is written without umlauts, which CP866 lacks.

#include <array>
#include <string_view>

#include "installation/install_state.h"

struct DemoTexts {
  std::string_view native_name;
  std::string_view main_menu_title;
  std::array<std::string_view, 4> main_menu;
  std::string_view files_menu_title;
  std::array<std::string_view, 4> files_menu;
  std::string_view welcome;
  std::string_view welcome_note;
  std::array<std::string_view, 4> prompts;  ///< name, password, wrong password, goodbye
  std::string_view manual_title;
  std::string_view manual_body;
  std::string_view faq;
  std::string_view order_title;
  std::string_view order_body;
  std::string_view main_control_title;
  std::string_view areas_control_title;
  std::string_view netmail_control_title;
  std::string_view nodes_note;     ///< the comment line under NODES
  std::string_view maxusers_note;  ///< the comment line under MAXUSERS
  /// Comments of the control-file keys, by key.
  std::array<std::array<std::string_view, 2>, 20> key_comments;
};

/// The texts of Language (kRussian, kEnglish or kGerman).
const DemoTexts& DemoTextsFor(Language language);

/// The comment of a control-file key in Texts; empty for a key it does not describe.
std::string_view KeyComment(const DemoTexts& texts, std::string_view key);
