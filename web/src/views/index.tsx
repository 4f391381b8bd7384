import { ViewPlaceholder } from "./ViewPlaceholder";

export { AmpView } from "./AmpView";
export { LibraryView } from "./library/LibraryView";
export const BrowseView = () => <ViewPlaceholder view="browse" title="Browse" />;
export const MellixView = () => <ViewPlaceholder view="mellix" title="Mellix" />;
