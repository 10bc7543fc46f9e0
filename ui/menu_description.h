#pragma once
// The main menu's description file (pic/menu.json): its groups, their buttons, captions,
// command strings and keys. Plain data, read and checked without any window.
//
// {
//   "title": "启明学堂", "subtitle": "...", "logo": "logo.png",
//   "pages": [
//     { "caption": "章节练习", "glyph": "练", "key": "L", "note": "...",
//       "buttons": [ { "caption": "科目甲", "command": "lx", "key": "1", "note": "..." }, ... ] },
//     ...
//   ]
// }
// Every page holds at least one button. Keys are single letters or digits, unique among the
// pages and among the buttons of one page.

#include <QString>
#include <QVector>

#include <optional>

namespace qiming {

struct MenuButton {
    QString caption;
    QString note;
    QString command;
    QChar key;
};

struct MenuPage {
    QString caption;
    QString note;
    QString glyph; // one character shown in the page's badge
    QChar key;
    QVector<MenuButton> buttons;
};

struct MenuDescription {
    QString title;
    QString subtitle;
    QString logo; // picture file beside the description, may be empty
    QVector<MenuPage> pages;

    // Parses and checks a description; on failure returns nothing and sets `error`.
    static std::optional<MenuDescription> parse(const QByteArray& json, QString* error = nullptr);
    static std::optional<MenuDescription> load(const QString& file, QString* error = nullptr);

    // Every command string the description can send, in page order.
    QStringList commands() const;
};

} // namespace qiming
