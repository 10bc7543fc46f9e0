#include "dialogs/about_box.h"

#include "ui/style.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace qiming {

TFrmAbout::TFrmAbout(QWidget* parent) : SkinDialog(Frame::System, parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    placeOnScreen(395, 266);

    Label2 = new QLabel(QStringLiteral("启明学堂\n职业资格考试学习系统 V1.0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(style::sansFont(18, true));
    Label2->setStyleSheet(QStringLiteral("color: #143f72;"));
    Label2->setGeometry(88, 20, 300, 52);

    Label4 = new QLabel(QStringLiteral("本软件及其题库由启明教育出版社\n出版发行，受著作权法保护。\n"
                                       "未经书面许可，不得复制、\n传播本软件或题库的任何部分。"),
                        this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(style::songFont(12));
    Label4->setGeometry(152, 76, 236, 76);

    Label1 = new QLabel(QStringLiteral("出版：启明教育出版社\n地址：华东市明德区启明路 88 号\n邮编：200000\n"
                                       "电话：(021) 5550-1234\n传真：(021) 5550-1235"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(style::songFont(12));
    Label1->setGeometry(12, 168, 290, 92);

    epEfTrBtn1 = new QPushButton(QStringLiteral("关 闭"), this);
    epEfTrBtn1->setObjectName(QStringLiteral("epEfTrBtn1"));
    epEfTrBtn1->setGeometry(312, 202, 75, 25);
    epEfTrBtn1->setCursor(Qt::PointingHandCursor);
    epEfTrBtn1->setDefault(true);
    connect(epEfTrBtn1, &QPushButton::clicked, this, &TFrmAbout::epTransparentBtn5Clickcc);
}

void TFrmAbout::epTransparentBtn5Clickcc()
{
    close();
}

void TFrmAbout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // The logo: a rising sun over an open book, in the program's blue.
    const QRectF logo(10, 12, 73, 121);
    QLinearGradient sky(logo.topLeft(), logo.bottomLeft());
    sky.setColorAt(0, QColor(0xFF, 0xF4, 0xD6));
    sky.setColorAt(1, QColor(0xDD, 0xEB, 0xF8));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(logo, 8, 8);
    p.setBrush(QColor(0xF2, 0xA9, 0x3B));
    p.drawEllipse(QPointF(logo.center().x(), logo.top() + 44), 20, 20);
    p.setBrush(style::accent());
    QPolygonF left, right;
    const qreal cx = logo.center().x(), base = logo.top() + 96;
    left << QPointF(cx, base - 18) << QPointF(logo.left() + 6, base - 26) << QPointF(logo.left() + 6, base)
         << QPointF(cx, base + 8);
    right << QPointF(cx, base - 18) << QPointF(logo.right() - 6, base - 26) << QPointF(logo.right() - 6, base)
          << QPointF(cx, base + 8);
    p.drawPolygon(left);
    p.setBrush(style::accentDark());
    p.drawPolygon(right);
    // The rule across the box.
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawLine(8, 160, width() - 8, 160);
    p.setPen(Qt::white);
    p.drawLine(8, 161, width() - 8, 161);
}

} // namespace qiming
