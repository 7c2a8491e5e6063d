#pragma once

#include "AppSettings.h"
#include "LanguageFile.h"

#include <QString>

class QWidget;

// Applies a language to one window: its font and the text of every control, from the section
// named after the window (the window's objectName). Keys: control + ".Caption", ".Hint",
// ".Items.Text" (combo boxes, items one per line) and grid + ".Columns[i].Title.Caption".
// Each control's built-in text is remembered the first time, and is the default for every
// later switch, so a language file that lacks a key shows the English text.
void ApplyLanguage(QWidget* window, const LanguageFile& language, const TFontSet& font);

// The built-in (first seen) caption of a control, as ApplyLanguage keeps it.
QString BuiltInText(QWidget* control, const char* which = "caption");
