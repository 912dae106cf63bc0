// Resources of modules: finding, loading and locking them, string tables,
// and raw access for the loaders of menus, accelerators, bitmaps, icons,
// cursors and dialogs.
//
// A module's resources are the blob `winlayer_resources` that the build's
// resource compiler links into it (tools/rc/README.md); the kernel finds it
// with KernelModuleSymbol. The data is in the Windows 3.1 binary layouts.
// Module 0 is the running program. Resource names and types are numbers
// (MAKEINTRESOURCE), "#123" strings, or names compared without case.
//
// Like the rest of the layer these calls are for the program's one thread.
#pragma once

#include <win/wintypes.h>

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// A resource loader installed by SetResourceHandler. LoadResource calls it
// with mem 0; it answers a global block holding the resource (0 on
// failure). The handler that SetResourceHandler answers loads the bytes as
// they are stored and may be called by the one that replaces it.
using RSRCHDLRPROC = HGLOBAL (*)(HGLOBAL mem, HINSTANCE module, HRSRC res);

// FindResource: the resource `name` of `type` in the module; 0 when the
// module has no such resource (or no resources). The same resource always
// gets the same handle while its module stays loaded.
WINLAYER_API HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);

// LoadResource: a global block (moveable, unlocked) holding a copy of the
// resource's bytes, made by the type's handler (see SetResourceHandler).
// Loading a resource that is loaded already raises its use count and
// answers the same block. 0 when the handle is bad, the module was unloaded
// or memory is short. The block belongs to the resource: release it with
// FreeResource, not GlobalFree. It stays valid after FreeLibrary.
WINLAYER_API HGLOBAL LoadResource(HINSTANCE module, HRSRC res);

// LockResource: GlobalLock of a loaded resource; NULL for a bad handle.
WINLAYER_API void* LockResource(HGLOBAL mem);

// UnlockResource: GlobalUnlock of a loaded resource; TRUE while it stays
// locked.
WINLAYER_API BOOL UnlockResource(HGLOBAL mem);

// FreeResource: lowers the use count of a loaded resource and frees its
// block at 0. As in Windows 3.1 it answers FALSE (0) on success and TRUE
// when the handle is not a loaded resource (nothing is freed then).
WINLAYER_API BOOL FreeResource(HGLOBAL mem);

// SizeofResource: the resource's size in bytes; 0 for a bad handle.
WINLAYER_API DWORD SizeofResource(HINSTANCE module, HRSRC res);

// SetResourceHandler: installs the loader LoadResource uses for resources of
// `type` in the module (NULL restores the built-in one) and answers the one
// it replaces (the built-in one when none was installed). Answers NULL and
// changes nothing when the module has no resources.
WINLAYER_API RSRCHDLRPROC SetResourceHandler(HINSTANCE module, LPCSTR type, RSRCHDLRPROC proc);

// LoadString: copies string `id` of the module's string tables into the
// buffer, at most size - 1 bytes, and NUL-terminates it. Answers the number
// of bytes copied; 0 when the string is missing or empty (the buffer then
// holds an empty string when size is at least 1).
WINLAYER_API int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);

// ResourceBytes: the stored bytes and size of a resource, without copying:
// *data points into the module's image and is valid while the module stays
// loaded. Answers FALSE (with *data NULL and *size 0) when it is missing.
// The loaders of menus, accelerators, bitmaps, icons and cursors read their
// layouts from here, trusting no length, count or offset beyond *size.
// Dialog templates are loaded with FindResource and LoadResource instead,
// so that a handler installed with SetResourceHandler sees them.
WINLAYER_API BOOL ResourceBytes(HINSTANCE module, LPCSTR type, LPCSTR name, const BYTE** data, DWORD* size);

// ResourceHandleBytes: the same for a handle from FindResource.
WINLAYER_API BOOL ResourceHandleBytes(HINSTANCE module, HRSRC res, const BYTE** data, DWORD* size);
