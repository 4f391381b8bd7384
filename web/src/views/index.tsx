import { ViewPlaceholder } from "./ViewPlaceholder";

export { AmpView } from "./amp/AmpView";
export const LibraryView = () => <ViewPlaceholder view="library" title="Library" />;
export const BrowseView = () => <ViewPlaceholder view="browse" title="Browse" />;
export { MellixView } from "./mellix/MellixView";
