import type { ReactNode } from "react";

/** One tab's page: a large title, a muted line, then its sections. */
export function SettingsPage({ title, line, children }: { title: string; line: string; children: ReactNode }) {
  return (
    <div className="mx-auto flex w-full max-w-[672px] flex-col gap-6">
      <header className="flex flex-col gap-1">
        <h2 className="text-2xl font-semibold">{title}</h2>
        <p className="text-sm text-muted-foreground">{line}</p>
      </header>
      {children}
    </div>
  );
}

export function SettingsSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2" aria-label={title}>
      <h3 className="text-sm font-medium">{title}</h3>
      <div className="rounded-xl border bg-card text-sm text-card-foreground shadow-xs">{children}</div>
    </section>
  );
}
