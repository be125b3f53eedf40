/*
 * Holds the wording of the demo files as one constant table per language and hands out a table by
 * language, then a key's description by key name. A caller first picks a table with DemoTextsFor
 * and passes it on to KeyComment. The tables are built from string literals and are never changed,
 * so the references and views given out stay valid for the whole run. The strings are UTF-8, and
 * since the archives hold CP866, a character outside that code page has no place in them.
 */
#include "demo/demo_texts.h"

namespace {

// The initializers are matched to the members of DemoTexts by position alone, so a new member
// needs its text at the same place in all three tables. Adjacent literals join into one string;
// the comma after the last piece is what ends a field. The longer texts have CR LF between their
// lines but none after the last. In key_comments the outer two braces belong to the array and the
// third opens its first row. The array has exactly 20 rows: one more does not compile, one fewer
// leaves an empty row without any warning from the language.
const DemoTexts kEnglishTexts{
    "English",
    "Main menu",
    {"M) Messages", "F) Files", "B) Bulletins", "G) Goodbye"},
    "File areas",
    {"L) List files", "D) Download", "U) Upload", "Q) Back to the main menu"},
    "Welcome, caller!",
    "You have reached a Kelvane bulletin board.",
    {"Your name: ", "Password: ", "Wrong password, try again.", "Thank you for calling. Goodbye!"},
    "Kelvane user's manual",
    "Chapter 1. Starting the board\r\n"
    "Run KELVANE.EXE from the installation directory. The sysop's settings live in KELVANE.CTL,\r\n"
    "the message areas in AREAS.CTL.",
    "Q: How do I add a message area?\r\nA: Add an [Area] section to AREAS.CTL and start the board again.",
    "Registration form",
    "Name of the sysop: ______________\r\nName of the board: ______________\r\n"
    "Send this form to register your copy of Kelvane.",
    "Kelvane main control file",
    "Kelvane message areas",
    "Kelvane netmail settings",
    "one modem on each line",
    "callers beyond it are turned away",
    {{{"SYSOP", "your name, as callers see it"},
      {"BBSNAME", "the board's name"},
      {"LOCATION", "city and country"},
      {"PATH", "where Kelvane lives"},
      {"NODES", "lines of this board"},
      {"MAXUSERS", "most users on the board"},
      {"PORT", "serial port, 1 to 8"},
      {"BAUDRATE", "fastest rate of the port"},
      {"INITSTRING", "sent to the modem at start"},
      {"ANSWERSTRING", "sent to answer a call"},
      {"HANGUP", "sent to end a call"},
      {"TEMPDIR", "room for temporary files"},
      {"LOGFILE", "the activity log"},
      {"MSGBASE", "where the message base lives"},
      {"NAME", "name of the area"},
      {"DIR", "directory of the area"},
      {"ACCESS", "lowest security level that reads the area"},
      {"OLDFLAG", "no longer used"},
      {"ADDRESS", "network address of the board"},
      {"OUTBOUND", "directory of outgoing mail"}}},
};

// The menu letters and the control-file keys stay in Latin script and match the English table;
// only the words around them are translated. CP866 covers the Cyrillic letters, including ё, but
// has no long dash or angle quotes, so the manual text makes do with a plain hyphen.
const DemoTexts kRussianTexts{
    "Русский",
    "Главное меню",
    {"M) Сообщения", "F) Файлы", "B) Бюллетени", "G) До свидания"},
    "Файловые области",
    {"L) Список файлов", "D) Скачать", "U) Закачать", "Q) Назад в главное меню"},
    "Добро пожаловать!",
    "Вы позвонили на станцию Kelvane.",
    {"Ваше имя: ", "Пароль: ", "Неверный пароль, попробуйте ещё раз.", "Спасибо за звонок. До свидания!"},
    "Руководство пользователя Kelvane",
    "Глава 1. Запуск станции\r\n"
    "Запустите KELVANE.EXE из каталога установки. Настройки сисопа хранятся в KELVANE.CTL,\r\n"
    "области сообщений - в AREAS.CTL.",
    "В: Как добавить область сообщений?\r\nО: Добавьте раздел [Area] в AREAS.CTL и перезапустите станцию.",
    "Регистрационная карточка",
    "Имя сисопа: ______________\r\nНазвание станции: ______________\r\n"
    "Пришлите эту карточку, чтобы зарегистрировать свою копию Kelvane.",
    "Главный файл настроек Kelvane",
    "Области сообщений Kelvane",
    "Настройки сетевой почты Kelvane",
    "по одному модему на линию",
    "сверх этого числа абонентов не пускают",
    {{{"SYSOP", "ваше имя, как его видят абоненты"},
      {"BBSNAME", "название станции"},
      {"LOCATION", "город и страна"},
      {"PATH", "каталог Kelvane"},
      {"NODES", "число линий станции"},
      {"MAXUSERS", "наибольшее число пользователей"},
      {"PORT", "последовательный порт, от 1 до 8"},
      {"BAUDRATE", "наибольшая скорость порта"},
      {"INITSTRING", "строка инициализации модема"},
      {"ANSWERSTRING", "строка ответа на звонок"},
      {"HANGUP", "строка разрыва связи"},
      {"TEMPDIR", "каталог временных файлов"},
      {"LOGFILE", "журнал работы"},
      {"MSGBASE", "каталог базы сообщений"},
      {"NAME", "название области"},
      {"DIR", "каталог области"},
      {"ACCESS", "наименьший уровень доступа для чтения"},
      {"OLDFLAG", "больше не используется"},
      {"ADDRESS", "сетевой адрес станции"},
      {"OUTBOUND", "каталог исходящей почты"}}},
};

// Umlauts are spelled ae, oe and ue, as in "Hauptmenue" and "hoechste"; CP866 has no sharp s
// either, so a new text needs ss for it. The menu letters again follow the English table, not the
// German words: F stands before "Dateien".
const DemoTexts kGermanTexts{
    "Deutsch",
    "Hauptmenue",
    {"M) Nachrichten", "F) Dateien", "B) Bulletins", "G) Auf Wiedersehen"},
    "Dateibereiche",
    {"L) Dateien auflisten", "D) Herunterladen", "U) Hochladen", "Q) Zurueck zum Hauptmenue"},
    "Willkommen, Anrufer!",
    "Sie sind mit einer Kelvane-Mailbox verbunden.",
    {"Ihr Name: ", "Passwort: ", "Falsches Passwort, bitte noch einmal.", "Danke fuer Ihren Anruf. Auf Wiedersehen!"},
    "Kelvane Benutzerhandbuch",
    "Kapitel 1. Die Mailbox starten\r\n"
    "Starten Sie KELVANE.EXE im Installationsverzeichnis. Die Einstellungen des Sysops stehen in\r\n"
    "KELVANE.CTL, die Nachrichtenbereiche in AREAS.CTL.",
    "F: Wie lege ich einen Nachrichtenbereich an?\r\n"
    "A: Fuegen Sie in AREAS.CTL einen Abschnitt [Area] hinzu und starten Sie die Mailbox neu.",
    "Registrierungsformular",
    "Name des Sysops: ______________\r\nName der Mailbox: ______________\r\n"
    "Schicken Sie dieses Formular, um Ihre Kopie von Kelvane zu registrieren.",
    "Hauptkonfiguration von Kelvane",
    "Nachrichtenbereiche von Kelvane",
    "Netzpost-Einstellungen von Kelvane",
    "ein Modem je Leitung",
    "weitere Anrufer werden abgewiesen",
    {{{"SYSOP", "Ihr Name, wie Anrufer ihn sehen"},
      {"BBSNAME", "Name der Mailbox"},
      {"LOCATION", "Stadt und Land"},
      {"PATH", "Verzeichnis von Kelvane"},
      {"NODES", "Leitungen der Mailbox"},
      {"MAXUSERS", "hoechste Zahl der Benutzer"},
      {"PORT", "serielle Schnittstelle, 1 bis 8"},
      {"BAUDRATE", "hoechste Geschwindigkeit der Schnittstelle"},
      {"INITSTRING", "Initialisierung des Modems"},
      {"ANSWERSTRING", "nimmt einen Anruf an"},
      {"HANGUP", "beendet einen Anruf"},
      {"TEMPDIR", "Platz fuer temporaere Dateien"},
      {"LOGFILE", "Protokoll der Mailbox"},
      {"MSGBASE", "Verzeichnis der Nachrichtenbasis"},
      {"NAME", "Name des Bereichs"},
      {"DIR", "Verzeichnis des Bereichs"},
      {"ACCESS", "niedrigste Stufe, die den Bereich liest"},
      {"OLDFLAG", "wird nicht mehr benutzt"},
      {"ADDRESS", "Netzadresse der Mailbox"},
      {"OUTBOUND", "Verzeichnis der ausgehenden Post"}}},
};

}  // namespace

// Returns a reference to one of the constant tables, so nothing is copied and the caller has
// nothing to free.
const DemoTexts& DemoTextsFor(Language language) {
  switch (language) {
    case kRussian: return kRussianTexts;
    case kGerman: return kGermanTexts;
    // Serves kEnglish as well as any value outside the enumeration, so every path returns a table.
    default: return kEnglishTexts;
  }
}

// Searches the rows from the top and stops at the first match. The comparison is exact and
// case-sensitive: "PORT" finds its text, "port" does not. The result refers to the table's
// literal, not to the key passed in, so it outlives the key.
std::string_view KeyComment(const DemoTexts& texts, std::string_view key) {
  for (const auto& [name, comment] : texts.key_comments)
    if (name == key) return comment;
  // An empty view lets the caller tell an undescribed key from a described one, since no row has
  // an empty comment.
  return {};
}
