/*
 * Composes the five archives of a release in memory and, on request, writes them to disk. Each
 * archive has its own builder, which forms the members' contents from the version and, where the
 * language matters, from DemoTexts; the control files and the update script come from
 * demo_control_files. Some members are added only for releases after kMessageBaseAdded. Nothing is
 * kept between calls, so the same version gives the same contents each time. Helpers that take
 * localized texts return them in CP866, while the plain ASCII texts are used as they are.
 */
#include "demo/demo_distribution.h"

#include "demo/demo_control_files.h"
#include "demo/demo_release.h"
#include "demo/demo_texts.h"
#include "installation/install_state.h"
#include "host/host_path.h"
#include "host/text_encoding.h"

namespace {

// This order is also the order of the language variants within the archives: Russian, English,
// German.
constexpr Language kLanguagesByDigit[] = {kRussian, kEnglish, kGerman};

constexpr std::string_view kLogoArt =
    " K   K EEEE L    V   V  AAA  N   N EEEE\r\n"
    " K  K  E    L    V   V A   A NN  N E\r\n"
    " KKK   EEE  L    V   V AAAAA N N N EEE\r\n"
    " K  K  E    L     V V  A   A N  NN E\r\n"
    " K   K EEEE LLLL   V   A   A N   N EEEE\r\n";

// Screen codes of the ANSI and Avatar logos and welcome screens.
constexpr std::string_view kAnsiClearYellow = "\x1b[2J\x1b[1;33m";
constexpr std::string_view kAnsiReset = "\x1b[0m";
// In Avatar, 0x0c clears the screen, and 0x16 0x01 takes the next byte as the colour attribute:
// 0x0e is yellow on black, the 0x07 of the reset light grey.
constexpr std::string_view kAvatarClearYellow = "\x0c\x16\x01\x0e";
constexpr std::string_view kAvatarReset = "\x16\x01\x07";

std::string Str(std::string_view text) { return std::string(text); }

std::string ReleaseLine(std::string_view version) { return "Kelvane " + Str(version) + "\r\n"; }

// A two-letter prefix and the digit fill the three characters of a DOS extension, and the stem may
// have up to eight. "MAIN" with "MN" gives "MAIN.MN" and the digit of the language.
std::string Tagged(std::string_view stem, std::string_view extension_prefix, Language language) {
  return Str(stem) + "." + Str(extension_prefix) + kLanguageDigits[language];
}

// A stand-in for a DOS executable: the "MZ" signature, a few binary bytes and a description.
std::string Program(std::string_view description, std::string_view version) {
  // The length is given because the literal contains zero bytes; without it the string would end
  // at the first one, after three bytes instead of eight.
  return std::string("MZ\x90\0\x03\0\0\0", 8) + Str(description) + ", release " + Str(version) + "\r\n";
}

std::string LanguageFile(Language language, std::string_view version) {
  const DemoTexts& t = DemoTextsFor(language);
  return Utf8ToCp866("; Kelvane language definition\r\nLANGUAGE " + Str(t.native_name) + "\r\nDIGIT " +
                     kLanguageDigits[language] + "\r\nRELEASE " + Str(version) + "\r\n");
}

// The version header (a length byte and the text) and the board's messages.
std::string MessageFile(Language language, std::string_view version) {
  // The length byte counts this text without itself: release 1.61 gives "1.61beta" and the byte 8.
  // A version accepted by IsDemoVersion has at most 20 characters, so the count stays at 24 or
  // below and fits into one char.
  const std::string header = Str(version) + "beta";
  std::string body = "\r\n";
  // The two fixed zeros make three-digit numbers, 001 to 004 for the four prompts; from a tenth
  // prompt on they would be four digits wide.
  int number = 1;
  for (std::string_view prompt : DemoTextsFor(language).prompts)
    body += "00" + std::to_string(number++) + " " + Str(prompt) + "\r\n";
  // The header is put in front after the conversion, so the length byte is never treated as text.
  return static_cast<char>(header.size()) + header + Utf8ToCp866(body);
}

template <std::size_t N>
std::string Menu(std::string_view title, const std::array<std::string_view, N>& entries, std::string_view version) {
  std::string text = Str(title) + "\r\n\r\n";
  for (std::string_view entry : entries) text += "  " + Str(entry) + "\r\n";
  return Utf8ToCp866(text + "\r\n" + ReleaseLine(version));
}

// The codes enclose only the welcome line; the note and the release line follow after the reset
// and keep the normal colour.
std::string Welcome(const DemoTexts& t, std::string_view before, std::string_view after, std::string_view version) {
  return Utf8ToCp866(Str(before) + Str(t.welcome) + Str(after) + "\r\n" + Str(t.welcome_note) + "\r\n" +
                     ReleaseLine(version));
}

std::string Prompts(const DemoTexts& t, std::string_view version) {
  // The names pair with DemoTexts::prompts by position. The loop runs to the size of prompts, so a
  // prompt added there needs a name here at the same index.
  constexpr std::string_view kNames[] = {"NAME", "PASSWORD", "WRONGPASSWORD", "GOODBYE"};
  std::string text;
  for (std::size_t i = 0; i < t.prompts.size(); ++i) text += Str(kNames[i]) + "=" + Str(t.prompts[i]) + "\r\n";
  return Utf8ToCp866(text + "; " + ReleaseLine(version));
}

std::string Document(std::string_view title, std::string_view body, std::string_view version) {
  return Utf8ToCp866(Str(title) + ", Kelvane " + Str(version) + "\r\n\r\n" + Str(body) + "\r\n");
}

std::vector<ZipMember> BaseMembers(std::string_view version) {
  std::vector<ZipMember> members = {
      {"KELVANE.EXE", Program("Kelvane bulletin-board system", version), true},
      {"KELVANE.OVR", Program("Kelvane overlay", version)},
      {"KELVANE.RES", "Kelvane resources, release " + Str(version) + "\r\n"},
      {"ENGLISH.LNG", LanguageFile(kEnglish, version)},
      {"RUSSIAN.LNG", LanguageFile(kRussian, version)},
      {"GERMAN.LNG", LanguageFile(kGerman, version)},
      {"kelvane.msg", MessageFile(kEnglish, version)},
      {"kelvane.rus", MessageFile(kRussian, version)},
      {"kelvane.ger", MessageFile(kGerman, version)},
      {"kelvane.upd", DemoUpdateScript(version)},
      {"EVENTS.KEL", "; Kelvane events " + Str(version) + "\r\n03:00 PACK     ; pack the message base\r\n"
                     "04:00 USERS    ; purge users not seen for a year\r\n"},
  };
  // The comparison is strict: 1.55 has no DOORS.KEL and 12 members in this archive, 1.60 has it
  // and 13. USERS.DAT is appended afterwards and so stays last in both cases.
  if (IsLaterRelease(version, demo_release::kMessageBaseAdded))
    members.push_back({"DOORS.KEL", "; Kelvane doors " + Str(version) + "\r\nTRADEWARS DOORS\\TW.EXE\r\n"});
  members.push_back({"USERS.DAT", "Kelvane user base " + Str(version) + "\r\n1 Sysop 255\r\n"});
  return members;
}

std::vector<ZipMember> MiscMembers(std::string_view version) {
  std::vector<ZipMember> members;
  for (Language language : kLanguagesByDigit) {
    const DemoTexts& t = DemoTextsFor(language);
    members.push_back({Tagged("MAIN", "MN", language), Menu(t.main_menu_title, t.main_menu, version)});
    members.push_back({Tagged("FILES", "MN", language), Menu(t.files_menu_title, t.files_menu, version)});
    members.push_back({Tagged("WELCOME", "AN", language), Welcome(t, kAnsiClearYellow, kAnsiReset, version)});
    // With empty codes the same text serves callers without ANSI or Avatar.
    members.push_back({Tagged("WELCOME", "AS", language), Welcome(t, "", "", version)});
    members.push_back({Tagged("WELCOME", "AV", language), Welcome(t, kAvatarClearYellow, kAvatarReset, version)});
    members.push_back({Tagged("PROMPTS", "TR", language), Prompts(t, version)});
  }
  const std::string release = ReleaseLine(version);
  // The logos exist once for all languages. Art, codes and release line are ASCII, so they need no
  // conversion to CP866.
  members.push_back({"LOGO.ANS", Str(kAnsiClearYellow) + Str(kLogoArt) + Str(kAnsiReset) + release});
  members.push_back({"LOGO.ASC", Str(kLogoArt) + release});
  members.push_back({"LOGO.AVT", Str(kAvatarClearYellow) + Str(kLogoArt) + Str(kAvatarReset) + release});
  members.push_back({"LOGO.TXT", "LOGO.ANS greets ANSI callers, LOGO.AVT Avatar callers and LOGO.ASC all others.\r\n" +
                                     release});
  return members;
}

std::vector<ZipMember> UtilMembers(std::string_view version) {
  return {
      {"KPACK.EXE", Program("Kelvane message base packer", version)},
      {"KUSERS.EXE", Program("Kelvane user editor", version)},
      {"KUSERS.OVR", Program("Kelvane user editor overlay", version)},
      {"UTILS.TXT", "KPACK packs the message base; KUSERS edits the user base.\r\n" + ReleaseLine(version)},
  };
}

std::vector<ZipMember> DocMembers(std::string_view version) {
  std::vector<ZipMember> members;
  for (Language language : kLanguagesByDigit) {
    const DemoTexts& t = DemoTextsFor(language);
    members.push_back({Tagged("KELVANE", "DO", language), Document(t.manual_title, t.manual_body, version)});
    members.push_back({Tagged("KELVANE", "FA", language), Document("FAQ", t.faq, version)});
    members.push_back({Tagged("ORDER", "RE", language), Document(t.order_title, t.order_body, version)});
  }
  members.push_back({"README.TXT", "Kelvane " + Str(version) +
                                       "\r\n\r\nRun the installation program in this directory. It unpacks the five\r\n"
                                       "archives KBASE, KMISC, KUTIL, KDOC and KCTL into the board's directory.\r\n"});
  return members;
}

std::vector<ZipMember> ControlMembers(std::string_view version) {
  std::vector<ZipMember> members;
  for (Language language : kLanguagesByDigit) {
    members.push_back({Tagged("KELVANE", "CT", language), DemoMainControlFile(language, version)});
    members.push_back({Tagged("AREAS", "CT", language), DemoAreasControlFile(language, version)});
    // As with DOORS.KEL, 1.55 itself goes without: it gets six control files, 1.60 and later
    // releases nine.
    if (IsLaterRelease(version, demo_release::kMessageBaseAdded))
      members.push_back({Tagged("NETMAIL", "CT", language), DemoNetmailControlFile(language)});
  }
  return members;
}

}  // namespace

std::vector<DemoArchive> DemoDistribution(std::string_view version) {
  return {
      {"KBASE.ZIP", BaseMembers(version)}, {"KMISC.ZIP", MiscMembers(version)}, {"KUTIL.ZIP", UtilMembers(version)},
      {"KDOC.ZIP", DocMembers(version)},   {"KCTL.ZIP", ControlMembers(version)},
  };
}

// Both names are compared exactly, case included, so "KELVANE.MSG" does not find "kelvane.msg". An
// empty result can also mean a member that has no contents.
std::string DemoMember(const std::vector<DemoArchive>& distribution, std::string_view archive, std::string_view name) {
  for (const DemoArchive& entry : distribution) {
    if (entry.name != archive) continue;
    for (const ZipMember& member : entry.members)
      if (member.name == name) return member.contents;
  }
  return {};
}

bool WriteDemoDistribution(std::string_view directory, std::string_view version, std::string& error) {
  for (const DemoArchive& archive : DemoDistribution(version)) {
    const std::string path = host::Join(directory, archive.name);
    // The first failure ends the run, and archives written before it stay: if KUTIL.ZIP fails,
    // KBASE.ZIP and KMISC.ZIP are already in the directory. Error is set only in this case.
    if (!WriteZipArchive(path, archive.members)) {
      error = "cannot write " + path;
      return false;
    }
  }
  return true;
}
