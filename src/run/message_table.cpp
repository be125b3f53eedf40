/*
 * Builds the default texts once, on first use, and leaves their "|" marks in place until
 * MessageText converts them.
 */
#include "run/message_table.h"

#include "support/text_utils.h"

// Slots not assigned here stay default-constructed.
const MessageTable& DefaultMessageTable() {
  static const MessageTable table = [] {
    MessageTable t;
    t[kMsgNoDiskSpace] = "There is not enought disk space for|installation on this drive.||At least ";
    t[kMsgBytesNeeded] = " bytes is need.";
    t[kMsgNoInstallFiles] = "Can't locate installation files.|";
    t[kMsgBadDestination] = "Destination path is invalid.|";
    return t;
  }();
  return table;
}

// Two marks in a row, as in "drive.||At least", give a blank line.
std::string MessageText(std::string_view text) { return ReplaceAll(text, "|", "\n"); }
