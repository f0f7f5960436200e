#include "TDropDownList.h"

TDropDownList::TDropDownList(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &TDropDownList::selected);
}
