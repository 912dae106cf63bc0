// RCBAD.DLL: a module whose resource blob is damaged, as a module image
// from outside may be. Entry 1 (RCDATA 1) points beyond the blob, entry 2
// (RCDATA 2) is sound, entry 3 is a string block whose strings claim more
// bytes than it holds, and the type name of entry 4 runs off the end.
extern "C" __attribute__((visibility("protected"))) const unsigned char winlayer_resources[] = {
    'V', 'R', 'E', 'S', 1, 0, 4, 0,
    // type 10, name 1: data at 0xF000, 4 bytes (outside)
    10, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF0, 0, 0, 4, 0, 0, 0,
    // type 10, name 2: data at 88, 2 bytes
    10, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 88, 0, 0, 0, 2, 0, 0, 0,
    // type 6, block 1: data at 90, 3 bytes
    6, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90, 0, 0, 0, 3, 0, 0, 0,
    // named type at offset 93 (runs to the end without a terminator), name 3
    0, 0, 3, 0, 93, 0, 0, 0, 0, 0, 0, 0, 88, 0, 0, 0, 2, 0, 0, 0,
    // 88: data of entry 2
    0x12, 0x34,
    // 90: block 1: string 0 empty, string 1 claims 200 bytes
    0, 200, 'x',
    // 93: an unterminated name
    'A', 'B', 'C'};
extern "C" __attribute__((visibility("protected"))) const unsigned int winlayer_resources_size =
    sizeof(winlayer_resources);
