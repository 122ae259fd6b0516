#pragma once
// Text from the user's data (song paths, artist, album, attribute and selection names) as
// the caption of a button, check box, menu item, action or a label with a buddy. Qt reads
// "&" there as the mark of a shortcut letter and hides it; doubled, it shows as written.
//   button->setText(PlainCaption(path));
#include <QString>
#include <string>

QString PlainCaption(const QString& text);
QString PlainCaption(const std::string& utf8);
// The text a caption made by PlainCaption shows (its "&&" back to "&").
QString CaptionText(const QString& caption);
