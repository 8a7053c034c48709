#include "scale/scale_api.h"

#include "kestrune/kestrune.h"

namespace kestrune::scale {

int OpenADCom() { return 0; }
int CloseADCom() { return 1; }
int ReadStandard(char*) { return HS_FAIL; }
int SendZero() { return HS_FAIL; }
int SendTare(char*) { return HS_FAIL; }
int SetTareByKey(char*) { return HS_FAIL; }
int SendPreTare(char*) { return HS_FAIL; }
int ClearTare(char*) { return HS_FAIL; }
int OpenCashDrawerEx() { return HS_FAIL; }
void ResetScaleState() {}

}  // namespace kestrune::scale
