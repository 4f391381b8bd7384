import { ViewPlaceholder } from "./ViewPlaceholder";

export { AmpView } from "./AmpView";
export { LibraryView } from "./library/LibraryView";
export { BrowseView } from "./browse/BrowseView";
export const MellixView = () => <ViewPlaceholder view="mellix" title="Mellix" />;
