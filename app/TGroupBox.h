#pragma once

#include <QGroupBox>

// Group box whose caption stands in its top frame line, so that children
// placed just below the caption clear the frame.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    // Where the caption stands at 96 dpi: its gap's left edge, and the room
    // each side of the text.
    static constexpr int DesignCaptionLeft = 8;
    static constexpr int DesignCaptionPadding = 2;

    TGroupBox(const QString& caption, QWidget* parent);

    // The caption's place on a screen of another dpi.
    void setCaptionIndent(int left, int padding);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int CaptionLeft = DesignCaptionLeft;
    int CaptionPadding = DesignCaptionPadding;
};
