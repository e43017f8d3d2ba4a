#include "krevin.h"

int main(int argc, char** argv) { return krevin_main(argc, argv); }
