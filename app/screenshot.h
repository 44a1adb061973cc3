// The whole map as a PNG picture in the user's home folder.
#pragma once

// Saves the map at one picture pixel per tile pixel as the first free
// "Orvel-Screenshot-NNNN.png" in the home folder and says where; tells the
// user when no file could be written.
void screenshot();
