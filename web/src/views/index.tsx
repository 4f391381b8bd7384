export { AmpView } from "./amp/AmpView";
export { LibraryView } from "./library/LibraryView";
export { BrowseView } from "./browse/BrowseView";
export { MellixView } from "./mellix/MellixView";
