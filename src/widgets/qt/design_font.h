#pragma once

class QWidget;

/// Gives a dialog the small sans-serif font (Arial or its metric twin) its pixel places were laid out for (11 pixels high).
void SetDesignFont(QWidget* dialog);
