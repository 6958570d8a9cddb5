#include "support/ViewTestMain.h"

int main(int argc, char **argv)
{
    return quillmoss::test::runViewTests(argc, argv);
}
