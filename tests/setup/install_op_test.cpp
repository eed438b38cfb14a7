#include "setup_fixture.h"
#include "setup/install_op.h"
