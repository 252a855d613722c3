// The fuzz targets create every result file beneath one directory, whatever
// path a typed prefix names.
#pragma once

namespace coax {

void setResultFileRoot(int directory);

}  // namespace coax
