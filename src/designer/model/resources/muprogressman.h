#pragma once

// Receives progress percentages (0 to 100) while a batch of work runs.
class MuProgressMan
{
public:
    virtual ~MuProgressMan();
    virtual void setProgress(int nPercent) = 0;
};
