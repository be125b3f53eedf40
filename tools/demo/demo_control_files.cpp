/*
 * Builds the control files and the update script as strings for a release and, except for the
 * script, a language. KeyLine makes both the lines of the shipped files and those the script
 * inserts, so an upgraded board gets the same keys and values as a new one, with English comments.
 * Where content depends on the release, a constant of demo_release names the last release with the
 * old state, and Changed or IsLaterRelease chooses between old and new. Text is put together in
 * UTF-8 and converted to CP866 once, on return.
 */
#include "demo/demo_control_files.h"

#include <algorithm>

#include "demo/demo_release.h"
#include "demo/demo_texts.h"
#include "host/text_encoding.h"

namespace {

std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text);
  // At least one blank always follows the text, so a key never runs into its value: "ANSWERSTRING"
  // (12 characters) is filled to 13, while a key of 13 would take 14.
  out.resize(std::max(width, out.size() + 1), ' ');
  return out;
}

// "KEY          value                ; comment" in UTF-8.
std::string KeyLine(const DemoTexts& texts, std::string_view key, std::string_view value) {
  return Padded(key, 13) + Padded(value, 21) + "; " + std::string(KeyComment(texts, key)) + "\r\n";
}

std::string Remark(std::string_view text) { return "; " + std::string(text) + "\r\n"; }

// The comparison is strict, as a change is named after the release it upgrades from: 1.50 itself
// still ships NODES, and 1.55 is the first in the history with MAXUSERS.
bool Changed(std::string_view version, std::string_view change) { return IsLaterRelease(version, change); }

const DemoTexts& English() { return DemoTextsFor(kEnglish); }

}  // namespace

std::string DemoMainControlFile(Language language, std::string_view version) {
  namespace rel = demo_release;
  const DemoTexts& t = DemoTextsFor(language);
  std::string text = Remark(std::string(t.main_control_title) + " " + std::string(version)) + ";\r\n";
  text += "[System]\r\n";
  text += KeyLine(t, "SYSOP", "Sysop");
  text += KeyLine(t, "BBSNAME", "Kelvane BBS");
  text += KeyLine(t, "LOCATION", "Somewhere");
  text += KeyLine(t, "PATH", "C:\\KELVANE");
  if (Changed(version, rel::kNodesGiveWayToMaxUsers)) {
    text += KeyLine(t, "MAXUSERS", "250") + Remark(t.maxusers_note);
  } else {
    // The note has to stand directly under NODES, because the script's delete instruction takes
    // the key's comment line with it.
    text += KeyLine(t, "NODES", "1") + Remark(t.nodes_note);
  }
  text += "[Modem]\r\n";
  text += KeyLine(t, "PORT", "1");
  text += KeyLine(t, "BAUDRATE", "2400");
  text += KeyLine(t, "INITSTRING", "ATZ|");
  text += KeyLine(t, "ANSWERSTRING", "ATA|");
  text += KeyLine(t, "HANGUP", Changed(version, rel::kHangupChanged) ? "ATH0|" : "~~~+++~~~ATH0|");
  text += "[Files&Dirs]\r\n";
  text += KeyLine(t, "TEMPDIR", Changed(version, rel::kTempDirMoved) ? "C:\\TEMP\\" : "C:\\");
  text += KeyLine(t, "LOGFILE", "KELVANE.LOG");
  if (Changed(version, rel::kMessageBaseAdded)) text += KeyLine(t, "MSGBASE", "MSGS\\");
  return Utf8ToCp866(text);
}

std::string DemoAreasControlFile(Language language, std::string_view version) {
  const DemoTexts& t = DemoTextsFor(language);
  std::string text = Remark(std::string(t.areas_control_title) + " " + std::string(version));
  for (std::string_view area : {"GENERAL", "FILES", "SYSOP"}) {
    text += "[Area]\r\n";
    text += KeyLine(t, "NAME", area);
    text += KeyLine(t, "DIR", "MSGS\\" + std::string(area) + "\\");
    // The two conditions overlap: 1.55 ships OLDFLAG only, 1.60 both OLDFLAG and ACCESS, 1.61
    // ACCESS only.
    if (!Changed(version, demo_release::kHangupChanged)) text += KeyLine(t, "OLDFLAG", "0");
    if (Changed(version, demo_release::kMessageBaseAdded)) text += KeyLine(t, "ACCESS", "10");
  }
  return Utf8ToCp866(text);
}

std::string DemoNetmailControlFile(Language language) {
  const DemoTexts& t = DemoTextsFor(language);
  return Utf8ToCp866(Remark(t.netmail_control_title) + "[Netmail]\r\n" + KeyLine(t, "ADDRESS", "2:5020/1") +
                     KeyLine(t, "OUTBOUND", "MAIL\\OUT\\"));
}

std::string DemoUpdateScript(std::string_view version) {
  namespace rel = demo_release;
  const DemoTexts& t = English();
  std::string text =
      Remark("Kelvane update script.") +
      Remark("The instructions after \"V <release>\" bring the control files of that release up to") +
      Remark("date; a board receives those of its own release and of every later one.");
  for (std::string_view release : rel::kHistory) {
    // Stopping here relies on kHistory being sorted oldest first. For 1.55 the script gets the
    // sections of 1.40 and 1.50, then its own line with no instructions.
    if (!IsLaterRelease(version, release)) break;
    text += "V " + std::string(release) + "\r\n";
    if (release == rel::kTempDirMoved) {
      text += "% kelvane.ctl Files&Dirs TEMPDIR\r\n" + KeyLine(t, "TEMPDIR", "C:\\TEMP\\");
    } else if (release == rel::kNodesGiveWayToMaxUsers) {
      text += "! kelvane.ctl System NODES\r\n";
      text += "+ kelvane.ctl System MAXUSERS\r\n" + KeyLine(t, "MAXUSERS", "250") + Remark(t.maxusers_note);
    } else if (release == rel::kMessageBaseAdded) {
      text += "+ kelvane.ctl Files&Dirs MSGBASE\r\n" + KeyLine(t, "MSGBASE", "MSGS\\");
      text += "+A areas.ctl Area ACCESS\r\n" + KeyLine(t, "ACCESS", "10");
    } else if (release == rel::kHangupChanged) {
      text += "% kelvane.ctl Modem HANGUP\r\n" + KeyLine(t, "HANGUP", "ATH0|");
      text += "!A areas.ctl Area OLDFLAG\r\n";
      text += "+ oldmodem.ctl Modem RINGS\r\nRINGS        1\r\n";
    }
  }
  text += "V " + std::string(version) + "\r\n";
  return Utf8ToCp866(text);
}
