// The program: command line, then the run from the BLIF file to the targets.
#ifndef KREVIN_KREVIN_H
#define KREVIN_KREVIN_H

int krevin_main(int argc, char** argv);

#endif
