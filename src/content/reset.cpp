/*
 * One call runs the data file, options and article viewer resets.
 */
#include "content/reset.h"

#include "content/article_viewer.h"
#include "content/datafile.h"
#include "content/options.h"

namespace content {

void Reset() {
    ResetDataFile();
    ResetOptions();
    ResetArticleViewer();
}

}  // namespace content
