#pragma once
// The program's own page viewer: the regulations, the contact page and the help book are
// read here, whatever browser the desktop has (or lacks). Back and forward, links between
// the pages, and finding a text.

#include "ui/skin_dialog.h"

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace qiming {

class ActionButton;

class TFrmHtml : public SkinDialog {
    Q_OBJECT
public:
    // Opens on the page at path; the window takes the screen's available area, like a maximised
    // one, with the page's title across its top.
    explicit TFrmHtml(const QString& path, QWidget* parent = nullptr);

    QTextBrowser* Browser;
    ActionButton* BackButton;
    ActionButton* ForwardButton;
    ActionButton* HomeButton;
    QLineEdit* FindEdit;
    ActionButton* FindButton;
    QLabel* FindResult; // "找不到…" after a search that found nothing
    ActionButton* CloseButton;

    // Selects the next place of the text after the selection, from the top again after the
    // end (backward: before it, from the end again); false when the page has none.
    bool findText(const QString& text, bool backward = false);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectButtons();
};

// Shows a page in the viewer modally; a missing page is reported instead. True when shown.
bool showHtmlPage(const QString& path);

} // namespace qiming
