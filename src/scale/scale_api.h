#pragma once
// Scale-board operations behind the exported functions.

#include "platform/thread_safety.h"
#include "scale/scale_lock.h"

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
bool EnsureScaleOpen() REQUIRES(CSScale);

// Back to the state after process attach (port handle kept: it is not closed
// at detach). Without CSScale: process attach runs before any other thread is
// inside the library.
void ResetScaleState() NO_THREAD_SAFETY_ANALYSIS;

}  // namespace kestrune::scale
