import { ChevronRightIcon, SearchIcon } from "lucide-react";
import { useState } from "react";
import { ampGroups, modelByDspId } from "../../../core/catalogue";
import { categoryIcon } from "../../../ui/categoryIcon";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "../../../ui/dialog";
import { Input } from "../../../ui/input";

/** The amp groups with the models whose display names contain the query; empty groups left out. */
export function matchingAmpGroups(search: string) {
  const query = search.trim().toLowerCase();
  return ampGroups
    .map((group) => ({
      ...group,
      models: group.amps
        .map((dspId) => ({ dspId, name: modelByDspId(dspId)?.name ?? dspId }))
        .filter((model) => model.name.toLowerCase().includes(query)),
    }))
    .filter((group) => group.models.length > 0);
}

interface CreateToneDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onChoose: (dspId: string) => void;
}

/** "Create a Tone": pick the amp model of a new tone. */
export function CreateToneDialog({ open, onOpenChange, onChoose }: CreateToneDialogProps) {
  const [search, setSearch] = useState("");
  const groups = matchingAmpGroups(search);
  const changeOpen = (next: boolean) => {
    if (!next) setSearch("");
    onOpenChange(next);
  };
  const choose = (dspId: string) => {
    setSearch("");
    onChoose(dspId);
  };
  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent className="flex h-[min(520px,calc(100vh-2rem))] flex-col sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Create a Tone</DialogTitle>
          <DialogDescription>Choose an amp model for your new tone.</DialogDescription>
        </DialogHeader>
        <div className="relative">
          <SearchIcon className="absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            className="pl-8"
            placeholder="Search amp models"
            aria-label="Search amp models"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
        </div>
        <div data-slot="amp-model-list" className="-mx-1 flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-1">
          {groups.length === 0 && (
            <p className="py-6 text-center text-sm text-muted-foreground">No amp models match “{search.trim()}”.</p>
          )}
          {groups.map((group) => {
            const Icon = categoryIcon(group.iconName);
            return (
              <section key={group.key} data-slot="amp-group" aria-label={group.label} className="flex flex-col gap-2">
                <h3 className="flex items-center gap-1.5 text-xs font-semibold text-muted-foreground">
                  <Icon className="size-3.5" />
                  {group.label}
                </h3>
                <div className="flex flex-col divide-y overflow-hidden rounded-lg border">
                  {group.models.map((model) => (
                    <button
                      key={model.dspId}
                      type="button"
                      className="flex w-full items-center justify-between px-3 py-2 text-left text-sm hover:bg-muted"
                      onClick={() => choose(model.dspId)}
                    >
                      {model.name}
                      <ChevronRightIcon className="size-4 text-muted-foreground" />
                    </button>
                  ))}
                </div>
              </section>
            );
          })}
        </div>
      </DialogContent>
    </Dialog>
  );
}
