// lumo-tourcheck: `lumo-tool check` as a program of its own.
#include "tool/check/TourCheck.h"

int main(int argc, char** argv) {
    return Lumo::Tool::RunTourCheck(argc, argv);
}
