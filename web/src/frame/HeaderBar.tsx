const bar = "flex h-14 shrink-0 items-center gap-2 border-b px-6";

export const MellixHeader = () => (
  <header data-slot="header-bar" className={bar}>
    <h1 className="text-base font-semibold">Mellix</h1>
  </header>
);
