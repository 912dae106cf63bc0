// The Windows layer: the one header programs of the product include.
#pragma once
#include <win/wintypes.h>
#if __has_include(<win/kernel.h>)
#include <win/kernel.h>
#endif
#if __has_include(<win/dos.h>)
#include <win/dos.h>
#endif
#if __has_include(<win/resource.h>)
#include <win/resource.h>
#endif
#if __has_include(<win/gdi.h>)
#include <win/gdi.h>
#endif
#if __has_include(<win/user.h>)
#include <win/user.h>
#endif
#if __has_include(<win/dialogs.h>)
#include <win/dialogs.h>
#endif
#if __has_include(<win/commdlg.h>)
#include <win/commdlg.h>
#endif
