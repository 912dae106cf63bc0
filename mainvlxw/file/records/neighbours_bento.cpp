// Stand-in for the container layer: until it exists a kind-4098 save opens
// no container and its records go straight to the file (nothing is lost;
// the file then carries no container after its end record).
#include "filerec_neighbours.h"

FILEREC_STANDIN int BentoSaveContainerOpen() { return 0; }
