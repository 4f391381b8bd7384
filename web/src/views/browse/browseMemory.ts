// Browse's search and page, kept for the life of the page so that leaving the
// view and coming back restores them.

export interface BrowseQuery {
  page: number;
  keyword: string;
  pageSize: number;
}

export const browseMemory: { searchText: string; query: BrowseQuery } = {
  searchText: "",
  query: { page: 1, keyword: "", pageSize: 0 },
};
