// What the arithmetic unit's files share among themselves.
#pragma once

#include "arith.h"

namespace arith_detail {

void FillCoprocessorSet(ArithOp* table);
void FillSoftwareSet(ArithOp* table);
// The coprocessor answers: status word clear and control word 0x037F after
// initialisation.
bool CoprocessorProbe();
int FpuHeld();
int FpuSpilled();
int FpuDepth();
int SoftDepth();

}  // namespace arith_detail
