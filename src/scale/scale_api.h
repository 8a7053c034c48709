#pragma once
// Scale-board operations behind the exported functions.

namespace kestrune::scale {

int OpenADCom();
int CloseADCom();
int ReadStandard(char* frame);
int SendZero();
int SendTare(char* tare);
int SetTareByKey(char* tare);
int SendPreTare(char* tare);
int ClearTare(char* tare);
int OpenCashDrawerEx();

// Runs OpenADCom unless a board has answered already; the caller holds CSScale.
bool EnsureScaleOpen();

// Back to the state after process attach (port handle kept: it is not closed at detach).
void ResetScaleState();

}  // namespace kestrune::scale
