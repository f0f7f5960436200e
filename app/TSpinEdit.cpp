#include "TSpinEdit.h"

TSpinEdit::TSpinEdit(QWidget* parent) : QWidget(parent) {}

QString TSpinEdit::text() const { return Text; }

void TSpinEdit::setText(const QString& text) { Text = text; }
