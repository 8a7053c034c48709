/* Prints the version resource of each file named, read as Windows installers
 * and Explorer read it (GetFileVersionInfo, VerQueryValue):
 *   version_info.exe FILE...
 * One line a value, "NAME: VALUE"; exit 1 when a file has no resource. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static const char* const kNames[] = {"CompanyName",  "FileDescription", "FileVersion",
                                     "InternalName", "LegalCopyright",  "OriginalFilename",
                                     "ProductName",  "ProductVersion"};

static void PrintFixed(const char* label, DWORD high, DWORD low) {
  printf("%s: %lu.%lu.%lu.%lu\n", label, (unsigned long)HIWORD(high), (unsigned long)LOWORD(high),
         (unsigned long)HIWORD(low), (unsigned long)LOWORD(low));
}

static int PrintVersion(const char* path) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) {
    fprintf(stderr, "%s: no version resource (error %lu)\n", path, (unsigned long)GetLastError());
    return 1;
  }
  void* info = malloc(size);
  if (info == NULL || !GetFileVersionInfoA(path, 0, size, info)) {
    fprintf(stderr, "%s: GetFileVersionInfoA failed\n", path);
    free(info);
    return 1;
  }
  int status = 0;
  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  WORD* translation = NULL;
  if (!VerQueryValueA(info, "\\", (void**)&fixed, &length) || length < sizeof *fixed ||
      !VerQueryValueA(info, "\\VarFileInfo\\Translation", (void**)&translation, &length) ||
      length < 2 * sizeof(WORD)) {
    fprintf(stderr, "%s: no fixed file information or no translation\n", path);
    status = 1;
  } else {
    printf("File: %s\n", path);
    PrintFixed("Fixed file version", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    PrintFixed("Fixed product version", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    printf("File type: %s\n", fixed->dwFileType == VFT_DLL   ? "DLL"
                              : fixed->dwFileType == VFT_APP ? "application"
                                                             : "other");
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
      char query[128];
      char* value = NULL;
      snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation[0],
               translation[1], kNames[i]);
      if (VerQueryValueA(info, query, (void**)&value, &length) && length > 0)
        printf("%s: %s\n", kNames[i], value);
      else
        printf("%s: (missing)\n", kNames[i]);
    }
  }
  free(info);
  return status;
}

int main(int argc, char** argv) {
  int status = argc > 1 ? 0 : 2;
  for (int i = 1; i < argc; ++i) status |= PrintVersion(argv[i]);
  return status;
}
