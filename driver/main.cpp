/*
 * Prepares the heap before krevin_main runs, then returns its result.
 */
#include "driver/krevin.h"
#include "driver/heap.h"

int main(int argc, char** argv)
{
  krevin_prepare_heap();
  return krevin_main(argc, argv);
}
