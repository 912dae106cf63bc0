// Metafiles: recording in Windows' record format and playback.
#include "gdi_internal.h"

namespace gdi {
struct MetaRecorder {};
void MetaRecorderDelete::operator()(MetaRecorder* m) const { delete m; }
bool is_meta(Dc& d) { return d.dk == DcKind::Meta && d.meta; }
void meta_record(Dc&, WORD, std::initializer_list<int>) {}
void meta_record_words(Dc&, WORD, const std::vector<uint16_t>&) {}
void meta_select(Dc&, HGDIOBJ) {}
int meta_object(Dc&, HGDIOBJ) { return 0; }
void meta_deleted(HGDIOBJ) {}
void meta_blt(Dc&, int, int, int, int, Dc*, int, int, int, int, DWORD, bool) {}
void meta_text(Dc&, int, int, UINT, const RECT*, const char*, int, const int16_t*, bool) {}
}  // namespace gdi

using namespace gdi;
WINLAYER_API HMETAFILE CloseMetaFile(HDC) { return 0; }
WINLAYER_API BOOL DeleteMetaFile(HMETAFILE) { return FALSE; }
