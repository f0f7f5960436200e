#include "TMainForm.h"

TMainForm::TMainForm(QWidget* parent) : QWidget(parent), Actions(*this) {}

std::string TMainForm::FieldText(int) const { return {}; }
void TMainForm::SetFieldText(int, const std::string&) {}
void TMainForm::SetFieldEnabled(int, bool) {}
int TMainForm::TeamIndex() const { return 0; }
std::string TMainForm::TeamText() const { return {}; }
void TMainForm::SetTeamSelectEnabled(bool) {}
void TMainForm::SetSaveCurrentEnabled(bool) {}
void TMainForm::LoadTeamPicture(const std::string&) {}
bool TMainForm::RunOpenRomDialog(std::string&) { return false; }
std::string TMainForm::ProgramDirectory() const { return {}; }
