#pragma once
// Keeps texts whole in controls whose designed size is too small for them in the fonts the host
// has: the font is narrowed just enough, the control keeps its place and size.

#include <QFont>
#include <QStringList>

class QComboBox;
class QLabel;
class QRadioButton;

/// Font when every text fits in Width pixels; otherwise Font with the widest stretch at which they
/// do (at least half the normal width).
QFont FontFitting(const QFont& font, const QStringList& texts, int width);

/// Narrows the list's font so that each of its items fits the text field, in the list's style.
void FitListItems(QComboBox* list);

/// Narrows the label's font so that each line of its caption fits within the label.
void FitLabelCaption(QLabel* label);

/// The width a radio button's caption may take: from where its style draws the text to the
/// button's right edge, less the room the focus frame takes beside the text.
int RadioCaptionWidth(const QRadioButton* button);

/// Narrows the radio button's font so that its caption, and the focus frame around it, fit the button.
void FitRadioCaption(QRadioButton* button);
