#include "menu_description.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

namespace qiming {

namespace {

struct Reader {
    QString error;

    bool fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    // A key is one letter or digit, kept upper case so 'q' and 'Q' are the same key.
    bool key(const QJsonObject& o, const QString& where, QChar* out)
    {
        const QString text = o.value(QLatin1String("key")).toString();
        if (text.size() != 1 || !text.at(0).isLetterOrNumber())
            return fail(where + QStringLiteral(": key must be one letter or digit"));
        *out = text.at(0).toUpper();
        return true;
    }

    bool button(const QJsonObject& o, const QString& where, MenuButton* b)
    {
        b->caption = o.value(QLatin1String("caption")).toString();
        b->note = o.value(QLatin1String("note")).toString();
        b->command = o.value(QLatin1String("command")).toString();
        if (b->caption.isEmpty() || b->command.isEmpty())
            return fail(where + QStringLiteral(": a button needs a caption and a command"));
        return key(o, where, &b->key);
    }

    bool page(const QJsonObject& o, const QString& where, MenuPage* p)
    {
        p->caption = o.value(QLatin1String("caption")).toString();
        p->note = o.value(QLatin1String("note")).toString();
        p->glyph = o.value(QLatin1String("glyph")).toString();
        if (p->caption.isEmpty())
            return fail(where + QStringLiteral(": a page needs a caption"));
        if (p->glyph.isEmpty())
            p->glyph = p->caption.left(1);
        if (!key(o, where, &p->key))
            return false;
        const QJsonArray buttons = o.value(QLatin1String("buttons")).toArray();
        if (buttons.isEmpty())
            return fail(where + QStringLiteral(": a page needs buttons"));
        QSet<QChar> keys;
        for (int i = 0; i < buttons.size(); ++i) {
            MenuButton b;
            const QString at = where + QStringLiteral(" button %1").arg(i + 1);
            if (!buttons.at(i).isObject())
                return fail(at + QStringLiteral(": not an object"));
            if (!button(buttons.at(i).toObject(), at, &b))
                return false;
            if (keys.contains(b.key))
                return fail(at + QStringLiteral(": key %1 is used twice").arg(b.key));
            keys.insert(b.key);
            p->buttons.append(b);
        }
        return true;
    }
};

} // namespace

std::optional<MenuDescription> MenuDescription::parse(const QByteArray& json, QString* error)
{
    Reader r;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    MenuDescription d;
    const auto done = [&](bool ok) -> std::optional<MenuDescription> {
        if (error)
            *error = r.error;
        if (!ok)
            return std::nullopt;
        return d;
    };
    if (!doc.isObject())
        return done(r.fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                       : QStringLiteral("not a JSON object")));
    const QJsonObject root = doc.object();
    d.title = root.value(QLatin1String("title")).toString();
    d.subtitle = root.value(QLatin1String("subtitle")).toString();
    d.logo = root.value(QLatin1String("logo")).toString();
    const QJsonArray pages = root.value(QLatin1String("pages")).toArray();
    if (pages.isEmpty())
        return done(r.fail(QStringLiteral("the menu has no pages")));
    QSet<QChar> keys;
    for (int i = 0; i < pages.size(); ++i) {
        const QString where = QStringLiteral("page %1").arg(i + 1);
        MenuPage p;
        if (!pages.at(i).isObject())
            return done(r.fail(where + QStringLiteral(": not an object")));
        if (!r.page(pages.at(i).toObject(), where, &p))
            return done(false);
        if (keys.contains(p.key))
            return done(r.fail(where + QStringLiteral(": key %1 is used twice").arg(p.key)));
        keys.insert(p.key);
        d.pages.append(p);
    }
    return done(true);
}

std::optional<MenuDescription> MenuDescription::load(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return parse(f.readAll(), error);
}

QStringList MenuDescription::commands() const
{
    QStringList out;
    for (const MenuPage& p : pages) {
        for (const MenuButton& b : p.buttons)
            out << b.command;
    }
    return out;
}

} // namespace qiming
